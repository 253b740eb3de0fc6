// The pieces behind the command line's guidance, in the test process: what a silent device's
// message tells the user to check, the progress line's heading, the error document for scripts.
#include "cli/cli_options.h"
#include "cli/help_wrap.h"
#include "cli/json_error.h"
#include "cli/no_answer_hint.h"
#include "cli/terminal_progress.h"
#include "link/monitor_view.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace korinte::cli {
namespace {

// Calls the guidance functions directly with hand-made inputs and compares the text they return,
// so no child process or serial line is needed. The hint tests start from one LineInUse whose port
// and speed both came from the settings file, and change just the fields a case is about. Progress
// tests hand TerminalProgress a callback in place of a terminal, then read either the captured
// text or heading(). Error documents are parsed back into JSON before being checked, and the
// wrapping rules run from a table of text, width and expected lines.
LineInUse com1_by_link() {
    LineInUse line;
    line.port = QStringLiteral("COM1");
    line.device = QStringLiteral("/dev/ttyUSB0");
    line.port_from = SettingSource::kSettingsFile;
    line.speed_from = SettingSource::kSettingsFile;
    line.settings_path = QStringLiteral("/home/u/.config/korinte/KORINTE2.INI");
    line.baud = 19200;
    return line;
}

TEST(NoAnswerHints, NameTheModeThePortTheSpeedWhereEachCameFromAndDoctor) {
    const QStringList hints = no_answer_hints(com1_by_link());
    // The count is asserted because the lines below index the list up to 3; with fewer entries the
    // test must stop here.
    ASSERT_EQ(hints.size(), 4) << hints.join('\n').toStdString();
    EXPECT_TRUE(hints[0].contains(QStringLiteral("PC Link mode")));
    EXPECT_EQ(hints[1], QStringLiteral("port: COM1 (from the settings file "
                                       "/home/u/.config/korinte/KORINTE2.INI), opened as "
                                       "/dev/ttyUSB0"));
    EXPECT_EQ(hints[2], QStringLiteral("speed: 19200 bit/s over the cable (from the settings file "
                                       "/home/u/.config/korinte/KORINTE2.INI)"));
    EXPECT_TRUE(hints[3].startsWith(QStringLiteral("'korinte-cli doctor'")));
}

TEST(NoAnswerHints, SayWhichOptionGaveThePortAndTheSpeed) {
    LineInUse by_path = com1_by_link();
    // With port and device the same, the expected line has no "opened as" part.
    // QStringList::contains compares whole entries, so a leftover suffix would fail the check
    // below.
    by_path.port = by_path.device = QStringLiteral("/dev/ttyACM0");
    by_path.port_from = SettingSource::kOption;
    by_path.speed_from = SettingSource::kOption;
    by_path.baud = 4800;
    const QStringList hints = no_answer_hints(by_path);
    EXPECT_TRUE(hints.contains(QStringLiteral("port: /dev/ttyACM0 (from --port)")))
        << hints.join('\n').toStdString();
    EXPECT_TRUE(hints.contains(QStringLiteral("speed: 4800 bit/s over the cable (from --speed)")));

    // Infrared overrides the base line's speed: baud is still 19200 here, yet the hint must say
    // 9600 bit/s. The origin must read --ir and not --speed, although speed_from is the same
    // kOption as in the case above.
    LineInUse infrared = com1_by_link();
    infrared.infrared = true;
    infrared.speed_from = SettingSource::kOption;
    EXPECT_TRUE(no_answer_hints(infrared).contains(
        QStringLiteral("speed: 9600 bit/s (8O1) through the infrared adapter (from --ir)")));
}

TEST(NoAnswerHints, TheMachinesOwnUartByDefaultIsNamedAsSuch) {
    struct Case {
        bool default_device;
        bool machine_uart;
        bool named;
    };
    // The serial port advice needs both flags: a default device that is not the machine's own
    // UART, or such a UART that was not the default, must not bring it up.
    for (const Case c :
         {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        LineInUse line = com1_by_link();
        line.device = QStringLiteral("/dev/ttyS0");
        line.port_from = line.speed_from = SettingSource::kDefault;
        line.default_device = c.default_device;
        line.machine_uart = c.machine_uart;
        // Joining the hints turns the checks below into substring searches; on the list itself,
        // contains would match whole entries only.
        const QString all = no_answer_hints(line).join('\n');
        EXPECT_EQ(all.contains(QStringLiteral("this machine's serial port /dev/ttyS0")), c.named)
            << all.toStdString();
        EXPECT_EQ(all.contains(QStringLiteral("ports --assign COM1 /dev/ttyUSB0")), c.named);
        // This holds in all three cases even though settings_path is still filled in from
        // com1_by_link(): the wording follows kDefault, not the path.
        EXPECT_TRUE(all.contains(QStringLiteral("the default, as there is no settings file")));
    }
}

TEST(CliProgressHeading, NamesTheFileAndItsPlaceInTheBatch) {
    QStringList drawn;
    TerminalProgress progress(true, [&drawn](const QString& text) { drawn << text; });
    qint32 bytes = 0;
    progress.set_label(QStringLiteral("S1:MEMO.TXT"));
    progress.set_batch(2, 3);
    // The file count passed here is 1, but the heading must still show 2/3: a place given by
    // set_batch() takes precedence.
    progress.update_monitor(MonitorMode::kReceiveStart, bytes, 100, 0, 1);
    ASSERT_FALSE(drawn.isEmpty());
    // The carriage return and the erase-to-end-of-line sequence come first, so a shorter line
    // leaves no tail of the one before it.
    EXPECT_TRUE(drawn.last().startsWith(QStringLiteral("\r\x1b[KS1:MEMO.TXT 2/3 [")))
        << drawn.last().toStdString();
    // One file alone has no count.
    progress.set_batch(1, 1);
    EXPECT_EQ(progress.heading(), QStringLiteral("S1:MEMO.TXT "));
}

TEST(CliProgressHeading, ABatchTheLogicCountsShowsTheFileUnderWay) {
    TerminalProgress progress(false, [](const QString&) {});
    qint32 bytes = 0;
    progress.set_label(QStringLiteral("receiving S1:A.TXT"));
    // Without set_batch(), the last argument gives the batch size, so the heading starts at 1/10.
    // It is kept up to date although drawing is switched off.
    progress.update_monitor(MonitorMode::kReceiveStart, bytes, 1000, 0, 10);
    EXPECT_EQ(progress.heading(), QStringLiteral("receiving S1:A.TXT 1/10 "));
    for (int done = 0; done < 2; ++done) {
        bytes = 0;
        // Each call reports one more finished file. The heading shows the one under way, finished
        // plus one: after two calls it is 3/10.
        progress.update_monitor(MonitorMode::kReceiveProgress, bytes, 0, 1, 0);
    }
    EXPECT_EQ(progress.heading(), QStringLiteral("receiving S1:A.TXT 3/10 "));
    for (int done = 0; done < 20; ++done) {
        bytes = 0;
        progress.update_monitor(MonitorMode::kReceiveProgress, bytes, 0, 1, 0);
    }
    // 22 files have now been reported as finished out of 10; the place is held at the total
    // instead of reading 23/10.
    EXPECT_EQ(progress.heading(), QStringLiteral("receiving S1:A.TXT 10/10 "));
}

TEST(CliErrorJson, AMissingCauseIsNullAndTheExitCodeANumber) {
    const QJsonObject with_cause =
        QJsonDocument::fromJson(error_json(QStringLiteral("S1:*.*: the device did not answer"),
                                           QStringLiteral("the device did not answer"), 4)
                                    .toUtf8())
            .object();
    // The fallback of -1 makes a missing exit code, or one written as a string, fail the
    // comparison.
    EXPECT_EQ(with_cause.value("exit_code").toInt(-1), 4);
    EXPECT_EQ(with_cause.value("error").toObject().value("cause").toString(),
              QStringLiteral("the device did not answer"));
    EXPECT_EQ(with_cause.value("error").toObject().value("message").toString(),
              QStringLiteral("S1:*.*: the device did not answer"));
    const QJsonObject without =
        QJsonDocument::fromJson(error_json(QStringLiteral("x"), QString(), 5).toUtf8()).object();
    // A missing key would be undefined, for which isNull() is false, so the document must really
    // carry "cause": null.
    EXPECT_TRUE(without.value("error").toObject().value("cause").isNull());
}

TEST(CliErrorJson, AUsageErrorKnowsWhetherJsonWasAskedFor) {
    const ParseOutcome asked = parse_command_line({"korinte-cli", "--json", "list"});
    EXPECT_TRUE(asked.error);
    // The flag has to survive the failed parse, or the usage error could not be reported as JSON.
    EXPECT_TRUE(asked.json);
    EXPECT_TRUE(asked.message.startsWith(QStringLiteral("usage: korinte-cli")))
        << asked.message.toStdString();
    EXPECT_FALSE(parse_command_line({"korinte-cli", "list"}).json);
    // After "--" it is an argument, not the option.
    EXPECT_FALSE(parse_command_line({"korinte-cli", "put", "--", "--json"}).json);
}

TEST(HelpWrap, BreaksBetweenWideCharactersOrWordsNeverInsideAWord) {
    struct Case {
        const char* text;
        int columns;
        const char* wrapped;
    };
    // Widths are in terminal columns, a wide character taking two. At 10 columns "あいうえお、" needs
    // 12, and the comma may not start a line, so お goes down with it. "お、かきく" then fills exactly
    // 10 and けこ is left.
    const Case cases[] = {
        // A word that does not fit goes down whole.
        {"書き込むファイル（receive-data）", 20, "書き込むファイル\n（receive-data）"},
        // Closing marks stay with what they close; opening ones with what they open.
        {"あいうえお、かきくけこ", 12, "あいうえお、\nかきくけこ"},
        {"あいうえお、かきくけこ", 10, "あいうえ\nお、かきく\nけこ"},
        {"あいう（えお）", 8, "あいう\n（えお）"},
        // Spaces are break points and vanish at the break.
        {"doctor：応答した 接続方法", 16, "doctor：応答した\n接続方法"},
        {"doctor：応答 した", 16, "doctor：応答\nした"},
        // A last line of one character takes one more with it.
        {"あいうえ", 6, "あい\nうえ"},
        // ...unless a word has its line to itself: it stays, and no line is left empty.
        {"abcdef あ", 6, "abcdef\nあ"},
        {"短い", 20, "短い"},
        // One character alone is its only line.
        {"あ", 10, "あ"},
        // A space before the first word takes no room.
        {" あいう", 6, "あいう"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrap_to_columns(QString::fromUtf8(c.text), c.columns),
                  QString::fromUtf8(c.wrapped))
            << c.text;
    // Two Latin letters take 2 columns and the four wide characters, brackets included, take 8.
    EXPECT_EQ(display_width(QStringLiteral("ab（漢字）")), 10);
    // The wide ranges include their first and last characters, and nothing either side.
    const struct {
        char16_t c;
        int width;
    } edges[] = {{0x10FF, 1}, {0x1100, 2}, {0x115F, 2}, {0x1160, 1}};
    for (const auto& e : edges)
        EXPECT_EQ(display_width(QString(QChar(e.c))), e.width) << std::hex << static_cast<int>(e.c);
}

} // namespace
} // namespace korinte::cli
