// The doctor's verdicts from the facts alone: the port, the permission, the holder and the
// modem lines in every case a machine can show, the order of the speed hunt and its limits.

#include "cli/doctor_verdicts.h"
#include "link/serial_channel.h"

#include <gtest/gtest.h>

#include <functional>

namespace korinte::cli {
namespace {

// A USB adapter on COM1 that the user may open and nobody holds.
PortFacts healthy() {
    // Every field named here passes its step, so a case's own change alone decides where
    // port_lines() ends. Lock, open_by and pseudo_terminal are left at their defaults, and the
    // Healthy case relies on these meaning no lock, no other program and a real port. Changing a
    // value here shifts the starting point of every case in the table.
    PortFacts f;
    f.link = QStringLiteral("/home/u/.config/korinte/dosdevices/com1");
    f.link_target = QStringLiteral("/dev/ttyUSB0");
    f.node = QStringLiteral("/dev/ttyUSB0");
    f.exists = f.char_device = f.listed = true;
    f.owner_name = QStringLiteral("root");
    f.group = 20;
    f.group_name = QStringLiteral("dialout");
    // Octal, as the leading zero says: read and write for owner and group, nothing for others. The
    // expected texts print it in the same four-digit form.
    f.mode = 0660;
    f.user = 1000;
    f.user_name = QStringLiteral("u");
    // Three separate facts: the login's groups, the recorded groups, and the right to open the
    // node. The group cases clear them in different combinations, because a user on record but not
    // in this login needs a new login, not usermod.
    f.in_group_now = f.in_group_on_record = f.may_open = true;
    return f;
}

// One row of the port table. The text and fix are fragments looked for within the last line, so
// the wording around them may change without breaking a case.
struct PortCase {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters and digits, as GoogleTest requires.
    const char* name;
    // Runs on a fresh healthy() each time, so no case sees what another changed.
    std::function<void(PortFacts&)> change;
    const char* last_step; // the step the list ends with
    Verdict verdict;       // its verdict
    const char* text;      // in its text
    const char* fix;       // in its fix ("" : no fix)
};

// The cases follow the steps port, permission, holder. A Failed verdict ends the list, so a case
// for a later step must leave the facts of the earlier ones good.
const PortCase kPortCases[] = {
    {"LinkToAMissingNode", [](PortFacts& f) { f.exists = false; }, "port", Verdict::Failed,
     "COM1 (link /home/u/.config/korinte/dosdevices/com1 to /dev/ttyUSB0): /dev/ttyUSB0 does not "
     "exist",
     "'korinte-cli ports --assign COM1 PATH'"},
    {"MissingPathGiven",
     [](PortFacts& f) {
         // Without a link the path came straight from the user, so the fix asks for another path
         // instead of offering to assign COM1.
         f.link.clear();
         f.exists = false;
     },
     "port", Verdict::Failed, "does not exist", "give the right path"},
    {"NotACharacterDevice", [](PortFacts& f) { f.char_device = false; }, "port", Verdict::Failed,
     "is not a character device, so not a serial port", "korinte-cli ports"},
    {"UartNodeWithoutUart",
     [](PortFacts& f) {
         // The node still exists and is a character device; only listed is false. That alone must
         // fail the port step, and the text must name the node, not the link's target, which still
         // says ttyUSB0.
         f.node = QStringLiteral("/dev/ttyS3");
         f.listed = false;
     },
     "port", Verdict::Failed, "/dev/ttyS3 has no serial port behind it", "korinte-cli ports"},
    {"JoinTheGroup",
     [](PortFacts& f) { f.may_open = f.in_group_now = f.in_group_on_record = false; }, "permission",
     Verdict::Failed, "owner root, group dialout, mode 0660: u may not open it",
     "join the group dialout: sudo usermod -aG dialout u, then log out and in again"},
    {"InTheGroupButNotThisLogin", [](PortFacts& f) { f.may_open = f.in_group_now = false; },
     "permission", Verdict::Failed, "may not open it",
     "log out and in again (or run 'newgrp dialout')"},
    {"RootOnlyNode",
     [](PortFacts& f) {
         // Mode 0600 has no group bits, so membership would gain nothing and the fix must not
         // suggest usermod.
         f.group = 0;
         f.group_name = QStringLiteral("root");
         f.mode = 0600;
         f.may_open = f.in_group_now = f.in_group_on_record = false;
     },
     "permission", Verdict::Failed, "owner root, group root, mode 0600",
     "only root can open it; joining a group does not help"},
    // The group root gives no way in: nobody joins it to reach one port.
    {"RootGroupWithGroupAccess",
     [](PortFacts& f) {
         // The mode stays 0660 from healthy(), so the group could open the node. The refusal here
         // therefore comes from the group being root, not from the mode bits.
         f.group = 0;
         f.group_name = QStringLiteral("root");
         f.may_open = f.in_group_now = f.in_group_on_record = false;
     },
     "permission", Verdict::Failed, "owner root, group root, mode 0660",
     "only root can open it; joining a group does not help"},
    {"GroupWithoutReadAccess",
     [](PortFacts& f) {
         // The group number stays 20, so the root-group rule cannot explain this result. Mode 0620
         // lets the group write but not read, and joining it would still not open the port for
         // both directions.
         f.group_name = QStringLiteral("tty");
         f.mode = 0620;
         f.may_open = f.in_group_now = f.in_group_on_record = false;
     },
     "permission", Verdict::Failed, "mode 0620", "only root can open it"},
    {"LockOfALiveProcess",
     [](PortFacts& f) {
         // The last two flags here are "written on another machine" and "process alive". A live
         // holder on this machine is the one lock state in the table that fails.
         f.lock = LockFacts{QStringLiteral("/run/lock/LCK..ttyUSB0"), 4242,
                            QStringLiteral("minicom"), false, true};
     },
     "holder", Verdict::Failed,
     "busy: process 4242 (minicom) holds the lock file "
     "/run/lock/LCK..ttyUSB0",
     "end that program"},
    {"UucpLockOfALiveProcess",
     [](PortFacts& f) {
         // An empty program name: the text must give the number alone, without the brackets seen
         // in the case above.
         f.lock = LockFacts{QStringLiteral("/run/lock/LCK..ttyUSB0"), 4242, {}, false, true};
     },
     "holder", Verdict::Failed, "busy: process 4242 holds the lock file", "end that program"},
    {"LockFromAnotherHost",
     [](PortFacts& f) {
         // A process number means nothing on another machine, so the lock can be called neither
         // live nor stale. The verdict is a warning, and removing the file is left to the user.
         f.lock = LockFacts{QStringLiteral("/run/lock/LCK..ttyUSB0"), 4242,
                            QStringLiteral("minicom"), true, false};
     },
     "holder", Verdict::Warning, "written on another machine", "remove the lock file"},
    {"StaleLock",
     [](PortFacts& f) {
         // Same lock with both flags false. The process has ended, so the file blocks nobody and
         // the line carries no fix.
         f.lock = LockFacts{QStringLiteral("/run/lock/LCK..ttyUSB0"), 4242,
                            QStringLiteral("minicom"), false, false};
     },
     "holder", Verdict::Ok, "left from process 4242, which has ended", ""},
    {"LockWhoseNumberNowRunsAnotherProgram",
     [](PortFacts& f) {
         // The sixth value, left at its default in the other cases, says the number has been taken
         // over by a different program. The text then names the program from the lock as the one
         // that left it.
         f.lock = LockFacts{QStringLiteral("/run/lock/LCK..ttyUSB0"),
                            4242,
                            QStringLiteral("minicom"),
                            false,
                            false,
                            true};
     },
     "holder", Verdict::Ok, "left by minicom: process 4242 now runs another program", ""},
    {"OpenInAnotherProgram",
     [](PortFacts& f) {
         // A program that has the port open without a lock file gives a warning, where a live lock
         // gives a failure.
         f.open_by = {{77, QStringLiteral("screen")}};
     },
     "holder", Verdict::Warning, "also open in screen (process 77)", "end that program"},
    {"Healthy", [](PortFacts&) {}, "holder", Verdict::Ok, "no lock file; no other program", ""},
    // The simulator holding its own pseudo-terminal is the device being checked.
    {"SimulatorOnItsOwnPseudoTerminal",
     [](PortFacts& f) {
         // Both facts are needed for Ok: the pseudo-terminal flag and the simulator's name. The
         // two cases that follow change one side each.
         f.pseudo_terminal = true;
         f.open_by = {{88, QStringLiteral("korinte-sim")}};
     },
     "holder", Verdict::Ok, "the simulated device korinte-sim (process 88) has its end open", ""},
    {"SimulatorAndAnotherProgram",
     [](PortFacts& f) {
         // The simulator comes first on purpose: a check that stopped at the first holder would
         // miss screen behind it.
         f.pseudo_terminal = true;
         f.open_by = {{88, QStringLiteral("korinte-sim")}, {77, QStringLiteral("screen")}};
     },
     "holder", Verdict::Warning, "also open in screen (process 77)", "end that program"},
    // On a real port the name proves nothing.
    {"SimulatorNameOnARealPort",
     [](PortFacts& f) {
         f.open_by = {{88, QStringLiteral("korinte-sim")}};
     },
     "holder", Verdict::Warning, "also open in korinte-sim (process 88)", "end that program"},
    // No udev rule makes a pseudo-terminal: the fix names its owner instead.
    {"PseudoTerminalOfAnotherUser",
     [](PortFacts& f) {
         f.pseudo_terminal = true;
         f.node = QStringLiteral("/dev/pts/4");
         // Differs from the user 1000 in healthy(), so the person running the doctor is not the
         // owner.
         f.owner = 1001;
         f.owner_name = QStringLiteral("v");
         f.group = 5;
         f.group_name = QStringLiteral("tty");
         f.mode = 0620;
         f.may_open = f.in_group_now = f.in_group_on_record = false;
     },
     "permission", Verdict::Failed, "owner v, group tty, mode 0620",
     "a pseudo-terminal belongs to the user who made it"},
    // ...and says who is who: the one running the doctor, and the one who made it.
    {"PseudoTerminalNamesTheUserThenTheOwner",
     [](PortFacts& f) {
         // The same facts as the case above. Each row can check only one fragment of the fix, so
         // the part naming u and v has a row of its own.
         f.pseudo_terminal = true;
         f.node = QStringLiteral("/dev/pts/4");
         f.owner = 1001;
         f.owner_name = QStringLiteral("v");
         f.group = 5;
         f.group_name = QStringLiteral("tty");
         f.mode = 0620;
         f.may_open = f.in_group_now = f.in_group_on_record = false;
     },
     "permission", Verdict::Failed, "owner v, group tty, mode 0620",
     "(such as korinte-sim) as u, or this program as its owner v"},
};

class PortVerdictTest : public ::testing::TestWithParam<PortCase> {};

// Applies one row to healthy facts and checks the last line in full, then that no line before it
// failed.
TEST_P(PortVerdictTest, EndsAtTheStepThatFailsWithItsFix) {
    const PortCase& c = GetParam();
    PortFacts facts = healthy();
    c.change(facts);
    const QList<DoctorLine> lines = port_lines(facts, QStringLiteral("COM1"));
    // Stops the test here, since last() on an empty list is undefined.
    ASSERT_FALSE(lines.isEmpty());
    const DoctorLine& last = lines.last();
    EXPECT_STREQ(last.step, c.last_step);
    EXPECT_EQ(last.verdict, c.verdict);
    EXPECT_TRUE(last.text.contains(QString::fromUtf8(c.text))) << last.text.toStdString();
    // Every string contains the empty one, so contains("") would pass with any fix at all. An
    // empty expectation is therefore checked as "no fix".
    if (QByteArray(c.fix).isEmpty())
        EXPECT_TRUE(last.fix.isEmpty()) << last.fix.toStdString();
    else
        EXPECT_TRUE(last.fix.contains(QString::fromUtf8(c.fix))) << last.fix.toStdString();
    // Leaves out the last line, whose verdict was compared above. With a single line the loop does
    // not run.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_NE(lines[i].verdict, Verdict::Failed) << lines[i].step;
}

// The prefix puts these under Cases/PortVerdictTest, apart from the plain tests declared with TEST
// under the bare suite name.
INSTANTIATE_TEST_SUITE_P(Cases, PortVerdictTest, ::testing::ValuesIn(kPortCases),
                         [](const ::testing::TestParamInfo<PortCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(PortVerdictTest, UsbAdapterIsDescribedWithItsById) {
    PortFacts facts = healthy();
    facts.usb = UsbAdapterFacts{QStringLiteral("0403"), QStringLiteral("6001"),
                                QStringLiteral("FTDI"), QStringLiteral("FT232R USB UART"),
                                QStringLiteral("A10K"), QStringLiteral("ftdi_sio")};
    // Only the start of this name is looked for below, so the text may go on after it in any way.
    facts.by_id = {QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K-if00-port0")};
    const QString text = port_lines(facts, QStringLiteral("COM1")).first().text;
    EXPECT_TRUE(text.contains(QStringLiteral(
        "USB adapter 0403:6001 FTDI FT232R USB UART, serial number A10K, driver ftdi_sio")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("also named /dev/serial/by-id/usb-FTDI")));
}

// An empty modem means the adapter reports no lines, which is not the same as four lines reported
// down: the first is Ok, the second a warning.
struct ModemCase {
    const char* name;
    bool opened;
    std::optional<ModemLines> modem;
    Verdict verdict;
    const char* text;
};

// The verdict turns on DSR. With another line up but DSR down it is still a warning, and only a
// port that does not open fails.
const ModemCase kModemCases[] = {
    {"DoesNotOpen", false, std::nullopt, Verdict::Failed, "it does not open: Input/output error"},
    {"NoModemLinesReported", true, std::nullopt, Verdict::Ok, "the adapter reports no modem lines"},
    {"AllDown", true, ModemLines{false, false, false, false}, Verdict::Warning,
     "DSR down, CTS down, DCD down: nothing is connected at the far end, or the device is off"},
    {"NoDsr", true, ModemLines{false, true, false, false}, Verdict::Warning,
     "no DSR, so the cable may not be connected or the device is off"},
    {"DsrUp", true, ModemLines{true, true, true, false}, Verdict::Ok,
     "DSR up, CTS up, DCD up: something is connected"},
};

class ModemVerdictTest : public ::testing::TestWithParam<ModemCase> {};

TEST_P(ModemVerdictTest, SaysWhatTheLinesSuggestWithoutFailingOnNone) {
    const ModemCase& c = GetParam();
    PortFacts facts = healthy();
    facts.opened = c.opened;
    // Set for every row, though only the row that does not open expects it in its text.
    facts.open_error = QStringLiteral("Input/output error");
    facts.modem = c.modem;
    const DoctorLine line = line_line(facts);
    EXPECT_EQ(line.verdict, c.verdict);
    EXPECT_TRUE(line.text.contains(QString::fromUtf8(c.text))) << line.text.toStdString();
}

// Covers both facts that give a warning in the table above: all lines down, and DSR alone missing.
TEST(ModemVerdictTest, AWarningNamesTheDevicesOwnModeBeforeTheCable) {
    for (const ModemLines& lines :
         {ModemLines{false, false, false, false}, ModemLines{false, true, false, false}}) {
        PortFacts facts = healthy();
        facts.opened = true;
        facts.modem = lines;
        const DoctorLine line = line_line(facts);
        ASSERT_EQ(line.verdict, Verdict::Warning);
        const qsizetype device = line.fix.indexOf(QStringLiteral("PC link"));
        const qsizetype cable = line.fix.indexOf(QStringLiteral("cable"));
        // indexOf gives -1 for a missing word, which would pass the comparison below. With device
        // at 0 or more, that comparison also proves that the cable is mentioned.
        ASSERT_GE(device, 0) << line.fix.toStdString();
        EXPECT_LT(device, cable) << line.fix.toStdString();
    }
}

// Root-only facts on a pseudo-terminal, the case where a rule for the node would be the natural
// advice on a real port. Every line is checked, not just the last.
TEST(PortVerdictTest, NoFixForAPseudoTerminalMentionsUdev) {
    PortFacts facts = healthy();
    facts.pseudo_terminal = true;
    facts.owner = 0;
    facts.group = 0;
    facts.mode = 0600;
    facts.may_open = facts.in_group_now = facts.in_group_on_record = false;
    for (const DoctorLine& line : port_lines(facts, QStringLiteral("COM1")))
        EXPECT_FALSE(line.fix.contains(QStringLiteral("udev"))) << line.fix.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, ModemVerdictTest, ::testing::ValuesIn(kModemCases),
                         [](const ::testing::TestParamInfo<ModemCase>& param) {
                             return std::string(param.param.name);
                         });

// Flattens the order to plain numbers for comparison. The sign is needed because 9600 occurs both
// by cable and by infrared.
QList<int> bauds(const QList<LineChoice>& order) {
    QList<int> out;
    for (const LineChoice& c : order)
        out << (c.infrared ? -c.baud() : c.baud()); // infrared as negative
    return out;
}

TEST(HuntTest, ConfiguredFirstThenEveryOtherCableSpeedDownThenInfraredOnce) {
    Settings s;
    // SPEED counts from 0 at 300 baud, doubling up to 4800, 9600 and 19200 at 6. TYPE is not set
    // yet, and the expected order relies on its default meaning cable.
    s.SPEED = 6;
    EXPECT_EQ(bauds(hunt_order(s)), (QList<int>{19200, 9600, 4800, 2400, 1200, 600, 300, -9600}));
    // 3 is 2400, which moves to the front and is left out of its usual place, so no speed is tried
    // twice.
    s.SPEED = 3;
    EXPECT_EQ(bauds(hunt_order(s)), (QList<int>{2400, 19200, 9600, 4800, 1200, 600, 300, -9600}));
    // Infrared configured: it leads, and all seven cable speeds follow from the top. SPEED is
    // still 3 but no longer changes the order.
    s.TYPE = 1;
    EXPECT_EQ(bauds(hunt_order(s)), (QList<int>{-9600, 19200, 9600, 4800, 2400, 1200, 600, 300}));
    // A settings file's speed past the last or before the first is the nearest one.
    s.TYPE = 0;
    // One past the last index, so it gives the same order as 6.
    s.SPEED = 7;
    EXPECT_EQ(bauds(hunt_order(s)), (QList<int>{19200, 9600, 4800, 2400, 1200, 600, 300, -9600}));
    // Taken as 0, so 300 leads and does not appear again at the end.
    s.SPEED = -1;
    EXPECT_EQ(bauds(hunt_order(s)), (QList<int>{300, 19200, 9600, 4800, 2400, 1200, 600, -9600}));
}

// Bounds rather than exact values. By the formula of the next test the eight limits come to 8 *
// 1500 = 12000 ms of device turns plus 1889 ms on the line, 13889 ms in all, which is under the 20
// seconds allowed.
TEST(HuntTest, EachLimitHoldsTheWholeExchangeAndTheHuntStaysWellUnderAMinute) {
    Settings s;
    s.SPEED = 6;
    int total = 0;
    for (const LineChoice& choice : hunt_order(s)) {
        const int limit = exchange_limit_ms(choice);
        // 28 bytes of the exchange on the line, at 10 or 11 bits a byte.
        const double line_ms = 28.0 * (choice.infrared ? 11 : 10) * 1000.0 / choice.baud();
        // Leaves the device more than a second beyond the bare line time, even at 300 baud, where
        // the bytes alone take 933 ms.
        EXPECT_GT(limit, line_ms + 1000) << choice.baud();
        EXPECT_LT(limit, kDeviceSilenceLimitMs / 3) << choice.baud();
        total += limit;
    }
    EXPECT_LT(total, 20'000);
}

// The line's time for the exchange at its framing (8N1 by cable, 8O1 by infrared: 10 and 11 bits
// a byte), rounded up, and the device's turns on top.
TEST(HuntTest, EachLimitIsTheExchangeOnTheLineAtItsFramingAndTheDeviceTurns) {
    // The expected limits are written as line time plus turns, so a failure shows which part
    // moved. Infrared with speed 6 is timed at 9600, not 19200: the index does not set its rate.
    const struct {
        LineChoice choice;
        int limit_ms;
    } cases[] = {
        {{false, 6}, 15 + 1500},  // 28 bytes * 10 bits at 19200: 14.6 ms
        {{false, 0}, 934 + 1500}, // at 300: 933.3 ms
        {{true, 6}, 33 + 1500},   // 28 bytes * 11 bits at 9600: 32.1 ms
    };
    for (const auto& c : cases)
        EXPECT_EQ(exchange_limit_ms(c.choice), c.limit_ms) << c.choice.baud();
}

TEST(DeviceVerdictTest, ConfiguredOtherOrNone) {
    // Cable at 19200; the choice {false, 3} below is cable at 2400, a device found at a speed
    // other than the configured one.
    const LineChoice configured{false, 6};
    EXPECT_EQ(device_line(configured, configured).verdict, Verdict::Ok);
    const DoctorLine other = device_line(LineChoice{false, 3}, configured);
    EXPECT_EQ(other.verdict, Verdict::Warning);
    EXPECT_TRUE(other.fix.contains(QStringLiteral("korinte-cli doctor --save")));
    // No choice at all stands for a hunt in which nothing answered. The fix must then name all
    // three things to check, each tested separately so that a failure says which is absent.
    const DoctorLine none = device_line(std::nullopt, configured);
    EXPECT_EQ(none.verdict, Verdict::Failed);
    for (const char* check : {"PC link", "cable", "infrared"})
        EXPECT_TRUE(none.fix.contains(QLatin1String(check))) << check;
}

} // namespace
} // namespace korinte::cli
