// korinte-cli doctor against korinte-sim on a pseudo-terminal, with the device and the port
// wrong in each of the ways the command tells apart: its exit code, its verdict line in English
// and in Japanese, and the same run's --json document.

#include "platform/qt_event_pump.h"
#include "platform/qt_serial_port.h"
#include "tests/cli/cli_process_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <csignal>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korinte::testing {
namespace {

// Runs the doctor command twice for each row of a table and compares both runs with that row.
// SetUp writes the 19200 bit/s settings file, starts the simulator unless the row wants no device,
// and then takes away access to the node or occupies the port. The test body runs first in English
// as plain text and then in Japanese with --json, and puts the settings file back in between so
// that both runs begin alike. A separate fixture interrupts a speed hunt with SIGINT and checks
// that it ends early.
enum class Setup { None, NoSim, Busy, NoPermission };

// One row serves both runs, so its exit code and its saved settings must hold for the plain and
// the --json run alike.
struct DoctorCase {
    const char* name;
    Setup setup;
    QStringList sim_args;
    QStringList doctor_args;
    int exit_code;
    const char* english;  // in the English verdict lines
    const char* japanese; // in the Japanese run's JSON texts
    const char* answered; // "cable 2400", "infrared 9600", or "" for none
    // Empty is the mark for unchanged, so a row cannot expect the file to end up empty.
    QByteArray saved;     // the settings file after the run ("" when it must stay as written)
};

// The settings file each case starts from: the cable at 19200 bit/s on COM1.
const QByteArray kSettings19200 = "TYPE =  0\r\nPORT =  0\r\nSPEED =  6\r\nIR =  0\r\n";

// Two rows expect a changed file: 2400 bit/s turns SPEED from 6 to 3, and infrared turns TYPE from
// 0 to 1 while SPEED stays 6. NoAnswerAtAnySpeed passes --save too, but with nothing found the
// file must stay as written. The texts are fragments that stop before what differs from run to
// run, such as the path after "link" or the process number.
const DoctorCase kCases[] = {
    {"RightSpeed",
     Setup::None,
     {"--device-speed", "19200"},
     {},
     0,
     "[ok] device: the device answered at 19200 bit/s over the cable (8N1)",
     "ザウルスは 19200 bit/s（ケーブル、8N1）で応答しました",
     "cable 19200",
     {}},
    {"OtherSpeedFoundAndSaved",
     Setup::None,
     {"--device-speed", "2400"},
     {"--save"},
     // Saved, the settings are right: nothing is left to put right.
     0,
     "[warning] device: the device answered only at 2400 bit/s over the cable (8N1); the "
     "settings say 19200 bit/s over the cable (8N1)",
     "ザウルスは 2400 bit/s（ケーブル、8N1）でだけ応答しました",
     "cable 2400",
     "TYPE =  0\r\nPORT =  0\r\nSPEED =  3\r\nIR =  0\r\n"},
    {"InfraredOnlyFoundAndSaved",
     Setup::None,
     {"--device-speed", "9600:8o1"},
     {"--save"},
     0,
     "the device answered only at infrared (9600 bit/s, 8O1)",
     "ザウルスは 赤外線（9600 bit/s、8O1）でだけ応答しました",
     "infrared 9600",
     "TYPE =  1\r\nPORT =  0\r\nSPEED =  6\r\nIR =  0\r\n"},
    {"NoAnswerAtAnySpeed",
     Setup::None,
     {"--device-speed", "38400"},
     {"--save"},
     4,
     "[failed] device: no answer at any speed, over the cable or infrared",
     "どの速度でも応答がありません",
     "",
     {}},
    {"ModemLinesDown",
     Setup::None,
     {"--device-speed", "19200", "--modem-lines", "down"},
     {},
     0,
     "[ok] line: opened; the adapter reports no modem lines (DSR, CTS, DCD)",
     "アダプターはモデム信号線（DSR、CTS、DCD）を報告しない",
     "cable 19200",
     {}},
    {"DeviceInDataCommunication",
     Setup::None,
     {"--execute", "receive-text"},
     {},
     4,
     "on the device, open the PC link (not a data communication)",
     "本体でPCリンクを開き（データ通信ではなく）",
     "",
     {}},
    {"MissingNode", Setup::NoSim, {}, {}, 3, "[failed] port: COM1 (link ", "存在しません", "", {}},
    {"NodeWithoutPermission",
     Setup::NoPermission,
     {"--device-speed", "19200"},
     {},
     3,
     "join the group dialout: sudo usermod -aG dialout nobody",
     "グループ dialout に参加してください",
     "",
     {}},
    {"BusyPort",
     Setup::Busy,
     {"--device-speed", "19200"},
     {},
     3,
     "[failed] holder: busy: process ",
     "使用中: プロセス ",
     "",
     {}},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the
// bytes of the struct.
void PrintTo(const DoctorCase& c, std::ostream* out) {
    *out << c.name;
}

class DoctorTest : public CliProcessTest, public ::testing::WithParamInterface<DoctorCase> {
protected:
    // Runs doctor in language; as "nobody" for a node without permission.
    CliResult run_doctor(const QStringList& extra, const QString& language) {
        const DoctorCase& c = GetParam();
        QStringList arguments{"doctor"};
        arguments += c.doctor_args + extra;
        if (c.setup != Setup::NoPermission)
            return run_cli(arguments, language, 60000);
        // Names the very node whose group and mode SetUp changed, instead of going through the
        // port in the settings file.
        arguments += {"--port", pty_path};
        QProcess cli;
        prepare(cli, arguments, language);
        // Folders the child may write once it is nobody.
        const QString own = temp.filePath(QStringLiteral("nobody"));
        // The test runs as root here, so nobody needs the modes opened: 0755 to pass through the
        // parent, 0777 to write in this folder.
        QDir().mkpath(own);
        ::chmod(QFile::encodeName(temp.path()).constData(), 0755);
        ::chmod(QFile::encodeName(own).constData(), 0777);
        // setProcessEnvironment replaces the whole set, so this starts from the usual environment
        // and overrides just the three folders.
        QProcessEnvironment env = environment(language);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            env.insert(QLatin1String(name), own);
        cli.setProcessEnvironment(env);
        // Runs in the child between fork and exec, so the test process keeps its own rights. The
        // user is changed last, because setgroups and setgid need root. A supplementary group left
        // in place could still open the node. A failed step ends the child with 99, which no row
        // expects.
        cli.setChildProcessModifier([] {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
                ::setuid(nobody->pw_uid) != 0)
                ::_exit(99);
        });
        cli.start();
        // Closes standard input, so that reading it gives the end at once instead of waiting.
        cli.closeWriteChannel();
        if (!cli.waitForStarted(5000))
            return {};
        return finish(cli, 60000);
    }

    void SetUp() override {
        CliProcessTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function; without
        // this check the rest would go on with a half-built fixture.
        if (IsSkipped() || HasFatalFailure())
            return;
        settings_path = settings_folder + QStringLiteral("KORINTE2.INI");
        ASSERT_TRUE(write_all(settings_path, kSettings19200));
        const DoctorCase& c = GetParam();
        if (c.setup == Setup::NoSim)
            return;
        // A fatal failure inside start_sim would only leave start_sim; the macro stops SetUp as
        // well, before pty_path is used.
        ASSERT_NO_FATAL_FAILURE(start_sim(c.sim_args));
        if (c.setup == Setup::NoPermission) {
            if (::geteuid() != 0)
                GTEST_SKIP() << "needs root to hand the node to another group and drop rights";
            const group* dialout = ::getgrnam("dialout");
            if (!dialout || !::getpwnam("nobody"))
                GTEST_SKIP() << "no dialout group or nobody user on this machine";
            const QByteArray node = QFile::encodeName(pty_path);
            // With owner root, group dialout and mode 0660, nobody has no access, but a member of
            // dialout would. That is what makes joining the group the right advice for this row.
            ASSERT_EQ(::chown(node.constData(), 0, dialout->gr_gid), 0);
            ASSERT_EQ(::chmod(node.constData(), 0660), 0);
        }
        if (c.setup == Setup::Busy) {
            // The test process itself holds the port, so the body can compare the process number
            // in the verdict with its own.
            holder = std::make_unique<QtSerialPort>(pump, settings_folder);
            ASSERT_TRUE(holder->open(1, {}).ok());
        }
    }

    QString settings_path;
    QtEventPump pump;
    // Set for the Busy case alone. Members are destroyed in reverse order, so the port goes before
    // the pump it was built with.
    std::unique_ptr<QtSerialPort> holder;
};

TEST_P(DoctorTest, TellsWhatIsWrongInBothLanguagesAndAsJson) {
    const DoctorCase& c = GetParam();

    const CliResult english = run_doctor({}, QStringLiteral("C"));
    EXPECT_EQ(english.exit_code, c.exit_code) << ::testing::PrintToString(english);
    EXPECT_TRUE(english.out_text().contains(QString::fromUtf8(c.english)))
        << ::testing::PrintToString(english);
    if (c.setup == Setup::Busy) {
        EXPECT_TRUE(
            english.out_text().contains(QStringLiteral("busy: process %1 (").arg(::getpid())))
            << ::testing::PrintToString(english);
    }
    EXPECT_EQ(read_all(settings_path), c.saved.isEmpty() ? kSettings19200 : c.saved);
    // Without this, the second run after OtherSpeedFoundAndSaved would start from the saved 2400
    // bit/s, find the device where the settings say, and lack the verdict the row expects.
    ASSERT_TRUE(write_all(settings_path, kSettings19200));
    // The row asks for lowered lines, but the simulator has to say that it cannot do that here;
    // what doctor meets is a port that reports no lines at all.
    if (c.sim_args.contains(QStringLiteral("--modem-lines"))) {
        EXPECT_TRUE(sim_log.contains("the modem lines cannot be dropped on a pseudo-terminal"))
            << sim_log.constData();
    }

    const CliResult japanese = run_doctor({"--json"}, QStringLiteral("ja_JP.UTF-8"));
    EXPECT_EQ(japanese.exit_code, c.exit_code) << ::testing::PrintToString(japanese);
    QJsonParseError error;
    const QJsonObject doc = QJsonDocument::fromJson(japanese.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << ::testing::PrintToString(japanese);
    EXPECT_EQ(doc[QStringLiteral("exit_code")].toInt(), c.exit_code);
    QString texts;
    // The row's Japanese fragment may be a verdict or an advice, so both are collected. The
    // newline after each keeps a match from running across two of them.
    for (const QJsonValue& step : doc[QStringLiteral("steps")].toArray())
        texts += step[QStringLiteral("text")].toString() + QLatin1Char('\n') +
                 step[QStringLiteral("fix")].toString() + QLatin1Char('\n');
    EXPECT_TRUE(texts.contains(QString::fromUtf8(c.japanese))) << texts.toStdString();
    // One language per run: the Japanese run's verdicts hold none of the English ones.
    EXPECT_FALSE(texts.contains(QStringLiteral("the device"))) << texts.toStdString();

    const QJsonValue answered = doc[QStringLiteral("answered")];
    if (QByteArray(c.answered).isEmpty()) {
        // A missing key would read as undefined, which isNull refuses, so the document must carry
        // an explicit null.
        EXPECT_TRUE(answered.isNull());
    } else {
        // "infrared" and 9600 give "infrared 9600". A speed written as a JSON string would turn
        // into 0 and fail the comparison.
        const QString got = answered[QStringLiteral("connection")].toString() + QLatin1Char(' ') +
                            QString::number(answered[QStringLiteral("speed")].toInt());
        EXPECT_EQ(got, QString::fromUtf8(c.answered));
    }
    EXPECT_EQ(read_all(settings_path), c.saved.isEmpty() ? kSettings19200 : c.saved);
    if (c.exit_code == 4) {
        // Every setting was tried, each within its own limit.
        const QJsonArray attempts = doc[QStringLiteral("attempts")].toArray();
        EXPECT_EQ(attempts.size(), 8);
        qint64 limits = 0;
        for (const QJsonValue& attempt : attempts) {
            EXPECT_LE(attempt[QStringLiteral("ms")].toInt(),
                      attempt[QStringLiteral("limit_ms")].toInt() + 500);
            limits += attempt[QStringLiteral("limit_ms")].toInt();
        }
        const qint64 hunt_ms = doc[QStringLiteral("hunt_ms")].toInteger();
        EXPECT_LT(hunt_ms, 60000);
        // The 4000 ms equal the slack granted above, 8 attempts of 500 ms each, so the hunt may
        // not lose further time between attempts.
        EXPECT_LE(hunt_ms, limits + 4000);
        std::fprintf(stderr, "the hunt over 8 settings took %lld ms (limits %lld ms)\n",
                     static_cast<long long>(hunt_ms), static_cast<long long>(limits));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DoctorTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DoctorCase>& param) {
                             // Becomes the end of the test's name, as in .../BusyPort, so names
                             // must be unique and hold only letters, digits or underscores.
                             return std::string(param.param.name);
                         });

// Ctrl-C while the doctor tries speed after speed on a device that never answers: the hunt
// stops at the choice it was trying, and the program ends with 130 and says so.
class DoctorInterruptTest : public CliProcessTest {};

TEST_F(DoctorInterruptTest, ASignalDuringTheSpeedHuntEndsItWith130) {
    ASSERT_TRUE(write_all(settings_folder + QStringLiteral("KORINTE2.INI"), kSettings19200));
    start_sim({"--device-speed", "38400"}); // a speed the doctor never tries
    QProcess cli;
    prepare(cli, {"doctor"});
    QByteArray err;
    QObject::connect(&cli, &QProcess::readyReadStandardError,
                     [&] { err += cli.readAllStandardError(); });
    cli.start();
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForStarted(5000));
    // The first such line shows that the hunt is under way, so the signal cannot land during
    // start-up.
    ASSERT_TRUE(wait_for([&] { return err.contains("tried "); }, 30000)) << err.toStdString();
    QThread::msleep(200); // into the next choice's exchange
    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(5000)) << "still hunting after the signal";
    err += cli.readAllStandardError();
    // The program has to catch the signal and exit by itself; death by SIGINT would count as
    // CrashExit.
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 130) << err.toStdString();
    EXPECT_TRUE(err.contains("interrupted")) << err.toStdString();
    // One line was there before the signal, and the choice cut short may add a second. A third
    // would mean that another choice was begun.
    EXPECT_LE(err.count("tried "), 2) << "the hunt went on after the signal:\n"
                                      << err.toStdString();
}

} // namespace
} // namespace korinte::testing
