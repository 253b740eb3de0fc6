/*
 * Turns the facts gathered about a serial port into report lines, each with a verdict and, where
 * something is wrong, advice. port_lines makes the texts printable first, then judges the port,
 * its permission and its holder, stopping at a failure; line_line reads the modem lines once the
 * port has been opened. For the search for the device, hunt_order gives the connections to try,
 * exchange_limit_ms the time each may take, and device_line compares the one that answered with
 * the configured one. Nothing here touches the port itself, and no call leaves state that changes
 * a later result.
 */
#include "cli/doctor_verdicts.h"

#include "cli/cli_text.h"
#include "pclink/device_names.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace korinte::cli {

namespace {

// The bytes of one CLE exchange: the PC's packet (10), EOT, ENQ, the ACK of the answer and the
// ACK that takes the line back; the device's ACK, ACK, its "DOK" frame (10), EOT and ENQ.
constexpr int kExchangeBytes = 28;
// The device's turns in it (the two ACKs, the answer, EOT, ENQ), each allowed this long to come:
// a device that answers at all answers within a few milliseconds of the PC's last byte.
constexpr int kDeviceTurns = 5;
// With five turns this adds a fixed 1500 ms to every limit, far more than the bytes themselves
// need at the higher speeds.
constexpr int kTurnAllowanceMs = 300;

// Octal, padded to at least four digits as chmod takes it: mode 0660 is 432 in decimal and comes
// out as "0660".
QString mode_text(uint mode) {
    return QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0'));
}

// An id without a name on this system is still shown, as its number.
QString name_or_id(const QString& name, uint id) {
    return name.isEmpty() ? QString::number(id) : name;
}

// A link among the facts means the port was reached through a name that can be pointed elsewhere,
// so only then is --assign offered. One arg() call fills each %1 in the text.
QString where_to_point(const PortFacts& facts, const QString& port_name) {
    if (!facts.link.isEmpty())
        return tr("plug the adapter in, or point %1 at the right device: 'korinte-cli ports' "
                  "lists the machine's serial ports, 'korinte-cli ports --assign %1 PATH' points "
                  "%1 at one")
            .arg(port_name);
    return tr("plug the adapter in, or give the right path: 'korinte-cli ports' lists the "
              "machine's serial ports");
}

// Anchored at both ends, so /dev/ttyS0 matches, but /dev/ttyUSB0 and a bare /dev/ttyS do not.
bool is_uart_node(const QString& node) {
    static const QRegularExpression uart(QStringLiteral("^/dev/ttyS[0-9]+$"));
    return uart.match(node).hasMatch();
}

// The checks run from the most basic up, since each message assumes that the earlier ones passed:
// the node exists, it is a character device, and there is hardware behind it. The result is Ok or
// Failed, never Warning.
DoctorLine port_line(const PortFacts& facts, const QString& port_name) {
    const QString named =
        facts.link.isEmpty()
            ? port_name
            : tr("%1 (link %2 to %3)").arg(port_name, facts.link, facts.link_target);
    if (!facts.exists)
        return {"port", Verdict::Failed, tr("%1: %2 does not exist").arg(named, facts.node),
                where_to_point(facts, port_name)};
    if (!facts.char_device)
        return {"port", Verdict::Failed,
                tr("%1: %2 is not a character device, so not a serial port").arg(named, facts.node),
                where_to_point(facts, port_name)};
    // Linux can create ttyS nodes for ports the machine does not have, so for these the node alone
    // proves nothing and the system's own list decides. Other nodes are not held to that list; a
    // pseudo-terminal, for one, may be missing from it.
    if (is_uart_node(facts.node) && !facts.listed)
        return {"port", Verdict::Failed,
                tr("%1: %2 has no serial port behind it (the system lists none there)")
                    .arg(named, facts.node),
                where_to_point(facts, port_name)};
    QStringList details;
    if (facts.pseudo_terminal)
        details << tr("a pseudo-terminal (a simulated device, such as korinte-sim)");
    // Fields the adapter leaves empty would leave double spaces, which simplified() folds into
    // one. All six texts go into a single arg() call, so a "%2" inside a product name stays as it
    // is.
    if (facts.usb)
        details << tr("USB adapter %1:%2 %3 %4, serial number %5, driver %6")
                       .arg(facts.usb->vendor_id, facts.usb->product_id, facts.usb->manufacturer,
                            facts.usb->product, facts.usb->serial, facts.usb->driver)
                       .simplified();
    else if (facts.listed)
        details << tr("a serial port the system lists");
    for (const QString& name : facts.by_id)
        details << tr("also named %1").arg(name);
    QString text = tr("%1 is %2").arg(named, facts.node);
    if (!details.isEmpty())
        text += QStringLiteral(": ") + details.join(QStringLiteral("; "));
    return {"port", Verdict::Ok, text, {}};
}

// may_open alone decides the verdict; owner, group and mode only choose the advice. The branches
// go from the easiest remedy to those that need an administrator.
DoctorLine permission_line(const PortFacts& facts) {
    const QString owner = name_or_id(facts.owner_name, facts.owner);
    const QString group = name_or_id(facts.group_name, facts.group);
    const QString user = name_or_id(facts.user_name, facts.user);
    const QString node = tr("owner %1, group %2, mode %3").arg(owner, group, mode_text(facts.mode));
    if (facts.may_open)
        return {"permission", Verdict::Ok, tr("%1: you may open it").arg(node), {}};
    // Both group bits, read and write, have to be set: 0660 & 060 is 060 and passes, 0640 & 060 is
    // 040 and does not. Group 0 is left out so that nobody is advised to join root's group.
    const bool group_may = (facts.mode & 060) == 060 && facts.group != 0;
    QString fix;
    // A login keeps the groups it started with, so a user added to the group since then has to log
    // in again. This case comes before the next one, which would tell them to join a group they
    // are already in.
    if (group_may && facts.in_group_on_record && !facts.in_group_now)
        fix = tr("you are in the group %1, but this login is not yet: log out and in again (or "
                 "run 'newgrp %1')")
                  .arg(group);
    else if (group_may)
        fix = tr("join the group %1: sudo usermod -aG %1 %2, then log out and in again")
                  .arg(group, user);
    else if (facts.pseudo_terminal)
        // No udev rule makes a pseudo-terminal: whoever made it owns it.
        fix = tr("a pseudo-terminal belongs to the user who made it: run the program that made "
                 "it (such as korinte-sim) as %1, or this program as its owner %2")
                  .arg(user, owner);
    else if (facts.owner == 0)
        fix = tr("only root can open it; joining a group does not help. Ask the administrator "
                 "for a udev rule that gives the device a group such as dialout");
    else
        fix = tr("only %1 (and root) can open it; joining a group does not help. Ask the "
                 "administrator for a udev rule that gives the device a group such as dialout")
                  .arg(owner);
    return {"permission", Verdict::Failed, tr("%1: %2 may not open it").arg(node, user), fix};
}

// A lock held by a living process is the only failure here and ends the check at once. A lock from
// another machine gives a warning, as its process number means nothing on this one; in both cases
// the programs that have the port open are not looked at.
DoctorLine holder_line(const PortFacts& facts) {
    if (facts.lock && facts.lock->alive)
        return {"holder", Verdict::Failed,
                facts.lock->program.isEmpty() ? tr("busy: process %1 holds the lock file %2")
                                                    .arg(facts.lock->pid)
                                                    .arg(facts.lock->path)
                                              : tr("busy: process %1 (%2) holds the lock file %3")
                                                    .arg(facts.lock->pid)
                                                    .arg(facts.lock->program, facts.lock->path),
                tr("end that program, or wait until it has finished")};
    if (facts.lock && facts.lock->other_host)
        return {"holder", Verdict::Warning,
                tr("the lock file %1 was written on another machine").arg(facts.lock->path),
                tr("if no other machine shares this port, remove the lock file")};
    // Reached only without a lock file or with one left behind, which does not stand in the way.
    QString text =
        !facts.lock ? tr("no lock file")
        : facts.lock->reused
            ? tr("the lock file %1 is left by %2: process %3 now runs another program; opening "
                 "the port replaces it")
                  .arg(facts.lock->path, facts.lock->program)
                  .arg(facts.lock->pid)
            : tr("the lock file %1 is left from process %2, which has ended; opening the port "
                 "replaces it")
                  .arg(facts.lock->path)
                  .arg(facts.lock->pid);
    // On a pseudo-terminal, korinte-sim holding it is the simulated device itself.
    QStringList devices;
    // Only these programs affect the verdict. korinte-sim is set apart on a pseudo-terminal alone;
    // on a real port it counts like any other program.
    QList<OpenHolder> others;
    for (const OpenHolder& holder : facts.open_by) {
        if (facts.pseudo_terminal && holder.program == QLatin1String("korinte-sim"))
            devices << tr("%1 (process %2)").arg(holder.program).arg(holder.pid);
        else
            others << holder;
    }
    if (!devices.isEmpty())
        text +=
            QStringLiteral("; ") +
            tr("the simulated device %1 has its end open").arg(devices.join(QStringLiteral(", ")));
    if (others.isEmpty())
        return {"holder",
                Verdict::Ok,
                text + QStringLiteral("; ") + tr("no other program has it open"),
                {}};
    QStringList holders;
    for (const OpenHolder& holder : others)
        holders << tr("%1 (process %2)").arg(holder.program).arg(holder.pid);
    // A warning, not a failure: several processes can usually have a serial port open at once, but
    // they would take bytes from each other.
    return {"holder", Verdict::Warning,
            text + QStringLiteral("; ") +
                tr("also open in %1").arg(holders.join(QStringLiteral(", "))),
            tr("unless that is the device's own end (korinte-sim), end that program")};
}

// The facts with every text from outside (the user's argument, links and names under /dev,
// what sysfs says a USB adapter calls itself, lock files, other processes, the system's error)
// made printable, so that none can drive the terminal.
PortFacts printable_facts(PortFacts facts) {
    // A text field added to PortFacts has to be added here as well, or it reaches the terminal as
    // it came. The changes are made to the by-value copy, so the caller's facts stay untouched.
    for (QString* text : {&facts.link, &facts.link_target, &facts.node, &facts.owner_name,
                          &facts.group_name, &facts.user_name, &facts.open_error})
        *text = printable_text(*text);
    for (QString& name : facts.by_id)
        name = printable_text(name);
    if (facts.usb)
        for (QString* text :
             {&facts.usb->vendor_id, &facts.usb->product_id, &facts.usb->manufacturer,
              &facts.usb->product, &facts.usb->serial, &facts.usb->driver})
            *text = printable_text(*text);
    if (facts.lock) {
        facts.lock->path = printable_text(facts.lock->path);
        facts.lock->program = printable_text(facts.lock->program);
    }
    for (OpenHolder& holder : facts.open_by)
        holder.program = printable_text(holder.program);
    return facts;
}

} // namespace

// The helpers rely on the cleaning done here and do none of their own. The list has one to three
// lines, and a caller can tell from the last verdict whether the port is worth opening.
QList<DoctorLine> port_lines(const PortFacts& outside_facts, const QString& outside_port_name) {
    const PortFacts facts = printable_facts(outside_facts);
    const QString port_name = printable_text(outside_port_name);
    QList<DoctorLine> lines{port_line(facts, port_name)};
    if (lines.last().verdict == Verdict::Failed)
        return lines;
    lines << permission_line(facts);
    if (lines.last().verdict == Verdict::Failed)
        return lines;
    lines << holder_line(facts);
    return lines;
}

// This takes the facts as they were gathered, not the copy port_lines cleaned, so it has to make
// open_error printable itself. DSR decides most: with DSR up the line is Ok whatever CTS and DCD
// say, and with DSR down but CTS up it is a warning.
DoctorLine line_line(const PortFacts& facts) {
    if (!facts.opened)
        return {"line", Verdict::Failed,
                tr("it does not open: %1").arg(printable_text(facts.open_error)),
                tr("see the steps above; unplug and plug the adapter in again")};
    if (!facts.modem)
        return {"line",
                Verdict::Ok,
                tr("opened; the adapter reports no modem lines (DSR, CTS, DCD), so they tell "
                   "nothing about the cable"),
                {}};
    const auto state = [](bool up) { return up ? tr("up") : tr("down"); };
    const QString lines =
        tr("DSR %1, CTS %2, DCD %3")
            .arg(state(facts.modem->dsr), state(facts.modem->cts), state(facts.modem->dcd));
    if (!facts.modem->dsr && !facts.modem->cts && !facts.modem->dcd)
        return {
            "line", Verdict::Warning,
            tr("opened; %1: nothing is connected at the far end, or the device is off").arg(lines),
            tr("switch the device on and open its PC link; then seat the cable at both ends (a "
               "null-modem cable between two adapters)")};
    if (!facts.modem->dsr)
        return {"line", Verdict::Warning,
                tr("opened; %1: no DSR, so the cable may not be connected or the device is off")
                    .arg(lines),
                tr("switch the device on and open its PC link; then seat the cable at both ends")};
    return {"line", Verdict::Ok, tr("opened; %1: something is connected").arg(lines), {}};
}

// SPEED is clamped to the table's range, so 9 is tried as 6 and -1 as 0. With the cable at SPEED 5
// the order is 5, 6, 4, 3, 2, 1, 0, infrared; with infrared configured it is infrared, then 6 down
// to 0. Either way there are eight choices and none comes twice.
QList<LineChoice> hunt_order(const Settings& settings) {
    const LineChoice configured{settings.TYPE != 0,
                                static_cast<qint16>(std::clamp<int>(settings.SPEED, 0, 6))};
    QList<LineChoice> order{configured};
    // The index has to be signed: the loop ends when it reaches -1.
    for (qint16 speed = 6; speed >= 0; --speed)
        if (configured.infrared || configured.speed_index != speed)
            order << LineChoice{false, speed};
    if (!configured.infrared)
        order << LineChoice{true, configured.speed_index};
    return order;
}

// A byte takes 10 bits on the cable (start, 8 data, stop) and 11 over infrared, which adds a
// parity bit. At 9600 bit/s on the cable the 28 bytes take 280000 / 9600 = 29.2 ms, rounded up to
// 30, so the limit is 1530 ms; at 300 bit/s it is 934 + 1500 = 2434 ms.
int exchange_limit_ms(const LineChoice& choice) {
    const int bits_per_byte = choice.infrared ? 11 : 10;
    const double line_ms = kExchangeBytes * bits_per_byte * 1000.0 / choice.baud();
    return static_cast<int>(std::ceil(line_ms)) + kDeviceTurns * kTurnAllowanceMs;
}

QString choice_text(const LineChoice& choice) {
    if (choice.infrared)
        return tr("infrared (9600 bit/s, 8O1)");
    return tr("%1 bit/s over the cable (8N1)").arg(choice.baud());
}

// The comparison covers speed_index even for infrared, where baud() ignores it. So configured
// should be the first entry of hunt_order, whose infrared entry carries the same index; one built
// from an unclamped SPEED could differ from the choice that answered.
DoctorLine device_line(const std::optional<LineChoice>& answered, const LineChoice& configured) {
    if (!answered)
        return {"device", Verdict::Failed, tr("no answer at any speed, over the cable or infrared"),
                tr("on the device, open the PC link (not a data communication) and leave it "
                   "waiting; seat the cable at both ends; for infrared, put the adapter a few "
                   "centimetres from the device's infrared window, facing it, nothing between")};
    if (*answered == configured)
        return {
            "device", Verdict::Ok, tr("the device answered at %1").arg(choice_text(*answered)), {}};
    return {"device", Verdict::Warning,
            tr("the device answered only at %1; the settings say %2")
                .arg(choice_text(*answered), choice_text(configured)),
            tr("run 'korinte-cli doctor --save' to keep %1 in the settings file")
                .arg(choice_text(*answered))};
}

// Failed leaves the switch for the return below it, so there is a result on every path without a
// default label that would hide a Verdict added later.
QString verdict_word(Verdict verdict) {
    switch (verdict) {
    case Verdict::Ok:
        return tr("ok");
    case Verdict::Warning:
        return tr("warning");
    case Verdict::Failed:
        break;
    }
    return tr("failed");
}

// These words stay the same in every language, so they must not go through tr().
const char* verdict_key(Verdict verdict) {
    switch (verdict) {
    case Verdict::Ok:
        return "ok";
    case Verdict::Warning:
        return "warning";
    case Verdict::Failed:
        break;
    }
    return "failed";
}

// Compares the text, not the pointer, so any string with the same letters will do. Whatever is not
// one of the five words tested, "save" included, comes out as "save"; a new step needs its own
// branch.
QString step_word(const char* step) {
    const QString s = QLatin1String(step);
    if (s == QLatin1String("port"))
        return tr("port");
    if (s == QLatin1String("permission"))
        return tr("permission");
    if (s == QLatin1String("holder"))
        return tr("holder");
    if (s == QLatin1String("line"))
        return tr("line");
    if (s == QLatin1String("device"))
        return tr("device");
    return tr("save");
}

} // namespace korinte::cli
