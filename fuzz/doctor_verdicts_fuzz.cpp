// The doctor's verdicts over any facts a machine could report (names and texts from sysfs, lock
// files, other processes and the settings folder are outside input): the port's steps come in
// their order and end at the first failure, everything wrong says what to do and nothing right
// does, no text reaches the terminal with a control character, and the speed hunt tries every
// connection once, the configured one first.
#include "cli/doctor_verdicts.h"
#include "fuzz/fuzz_data.h"
#include "fuzz/fuzz_world.h"

#include <QSet>
#include <cstring>

using namespace korinte;
using namespace korinte::cli;
using korinte::fuzzing::check;
using korinte::fuzzing::FuzzData;

namespace {

// Control here means below 0x20, DEL, and 0x80 to 0x9F, so a tab or a line feed counts too and
// each text has to fit on one line. 0xA0 and above pass.
bool has_control(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            return true;
    }
    return false;
}

void check_line(const DoctorLine& line) {
    check(!has_control(line.text) && !has_control(line.fix),
          "no control character reaches the terminal");
    check(!line.text.isEmpty(), "every step says what it found");
    // The equality works both ways: a Warning or Failed line without a fix breaks it, and so does
    // an Ok line that carries one.
    check((line.verdict == Verdict::Ok) == line.fix.isEmpty(),
          "what is wrong says what to do, and only that");
}

// Each fact is drawn on its own, so contradictory sets come up too, such as a node that does not
// exist but was opened. The order of the reads decides which input bytes become which fact;
// changing it gives the saved inputs another meaning.
PortFacts facts_from(FuzzData& in) {
    PortFacts facts;
    const std::uint32_t flags = in.number();
    const auto bit = [flags](int n) { return (flags >> n & 1) != 0; };
    facts.link = in.text();
    facts.link_target = in.text();
    facts.node = in.text();
    for (int n = in.byte() % 3; n > 0; --n)
        facts.by_id << in.text();
    facts.exists = bit(0);
    facts.char_device = bit(1);
    facts.pseudo_terminal = bit(2);
    facts.listed = bit(3);
    // The braces evaluate their initializers from left to right, so the texts are read in a fixed
    // order, which the arguments of a function call would not promise.
    if (bit(4))
        facts.usb =
            UsbAdapterFacts{in.text(), in.text(), in.text(), in.text(), in.text(), in.text()};
    // Owner, group and user are kept to 0, 1 or 2 so that they often coincide, and 0, which is
    // root, comes up often.
    facts.owner = in.byte() % 3;
    facts.group = in.byte() % 3;
    // Keeps the permission bits with setuid, setgid and sticky; the kind of node is told by the
    // flags above instead.
    facts.mode = in.number() & 07777;
    facts.owner_name = in.text();
    facts.group_name = in.text();
    facts.user = in.byte() % 3;
    facts.user_name = in.text();
    facts.in_group_now = bit(5);
    facts.in_group_on_record = bit(6);
    facts.may_open = bit(7);
    if (bit(8))
        facts.lock = LockFacts{in.text(), in.number(), in.text(), bit(9), bit(10)};
    for (int n = in.byte() % 3; n > 0; --n)
        facts.open_by << OpenHolder{in.number(), in.text()};
    facts.opened = bit(11);
    facts.open_error = in.text();
    if (bit(12))
        facts.modem = ModemLines{bit(13), bit(14), bit(15), bit(16)};
    return facts;
}

// The size is checked before the loop because steps has three entries and is indexed by line.
void check_port_lines(const PortFacts& facts, const QString& port_name) {
    const QList<DoctorLine> lines = port_lines(facts, port_name);
    static const char* const steps[] = {"port", "permission", "holder"};
    check(!lines.isEmpty() && lines.size() <= 3, "one to three steps about the port");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        check(std::strcmp(lines[i].step, steps[i]) == 0, "the port's steps in their order");
        check_line(lines[i]);
        // Only the last line may be Failed; a Warning lets the steps go on.
        check(i + 1 == lines.size() || lines[i].verdict != Verdict::Failed,
              "the steps end at the first failure");
    }
    check(lines.size() == 3 || lines.last().verdict == Verdict::Failed,
          "the steps end early only at a failure");
    // Together with the loop above, this leaves a missing node with exactly one line.
    check(facts.exists || lines.first().verdict == Verdict::Failed, "a missing node fails");
    if (lines.size() >= 2)
        check(facts.may_open == (lines[1].verdict == Verdict::Ok),
              "the permission step fails exactly when the node may not be opened");
    // Checked in one direction only: a lock whose holder is gone, or another process in open_by,
    // leaves the verdict open here.
    if (lines.size() == 3 && facts.lock && facts.lock->alive)
        check(lines[2].verdict == Verdict::Failed, "a live holder of the lock fails the step");
}

// Type and speed go into the settings unclamped, so hunt_order has to give a full order even for a
// speed index such as -128 or 127.
void check_hunt(std::int16_t type, std::int16_t speed) {
    Settings settings;
    settings.TYPE = type;
    settings.SPEED = speed;
    const QList<LineChoice> order = hunt_order(settings);
    check(order.size() == 8, "seven cable speeds and infrared");
    // Any type other than 0 counts as infrared.
    check(order.first().infrared == (type != 0), "the configured connection first");
    QSet<int> cable;
    int infrared = 0;
    for (const LineChoice& choice : order) {
        if (choice.infrared) {
            ++infrared;
        } else {
            check(choice.speed_index >= 0 && choice.speed_index <= 6, "a speed the device has");
            cable.insert(choice.speed_index);
        }
        check(!has_control(choice_text(choice)), "a choice shows as it is");
        const int limit = exchange_limit_ms(choice);
        check(limit > 0 && limit < 10'000, "an exchange has a time it may take");
        check(device_line(choice, order.first()).verdict ==
                  (choice == order.first() ? Verdict::Ok : Verdict::Warning),
              "an answer at the configured choice is right, at another a warning");
        check_line(device_line(choice, order.first()));
    }
    // With eight choices in all, one infrared leaves seven for the cable, and seven distinct
    // indices among them mean that none repeats.
    check(infrared == 1 && cable.size() == 7, "every connection once");
    // Starts at 1 because each index is compared with the one below it: the limit must fall
    // strictly from index 0 to 6. The cast is needed since s - 1 is an int, which braces would
    // refuse to narrow.
    for (qint16 s = 1; s <= 6; ++s)
        check(exchange_limit_ms(LineChoice{false, s}) <
                  exchange_limit_ms(LineChoice{false, qint16(s - 1)}),
              "a faster line takes less time");
    const DoctorLine none = device_line(std::nullopt, order.first());
    check(none.verdict == Verdict::Failed, "no answer fails");
    check_line(none);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzData in(data, size);
    const auto type = static_cast<std::int16_t>(in.byte() % 3);
    // Going through int8_t makes half of the byte values negative: 0xFF becomes -1, where a direct
    // cast would give 255.
    const auto speed = static_cast<std::int16_t>(static_cast<std::int8_t>(in.byte()));
    const QString port_name = in.text();
    const PortFacts facts = facts_from(in);
    check_port_lines(facts, port_name);
    const DoctorLine line = line_line(facts);
    check_line(line);
    // The two checks together tie Failed to a port that did not open, whatever the other facts
    // say; an opened port may still get a Warning.
    check(facts.opened || line.verdict == Verdict::Failed, "a port that does not open fails");
    check(!facts.opened || line.verdict != Verdict::Failed, "a port that opens never fails");
    check_hunt(type, speed);
    return 0;
}
