#pragma once

// The korinte-cli program run as a script would run it, against the korinte-sim program on a
// pseudo-terminal serving a copy of the sample device, each in temporary XDG folders where every
// COM port but the sim's leads to a path that does not exist.

#include "tests/support/sim_process_fixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace korinte::testing {

#ifdef KORINTE_CLI_PROGRAM
inline constexpr const char* kCliProgram = KORINTE_CLI_PROGRAM;
#else
inline constexpr const char* kCliProgram = "";
#endif
inline constexpr const char* kCliSimProgram = kSimProgram;
inline constexpr const char* kCliSampleDevice = kSampleDevice;

// Output is kept as the bytes the program wrote and decoded as UTF-8 on request. An exit_code of
// -1 is outside the range of real exit codes: the program did not start, crashed or was killed at
// the time limit.
struct CliResult {
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
    QString out_text() const { return QString::fromUtf8(out); }
    QString err_text() const { return QString::fromUtf8(err); }
};

class CliProcessTest : public SimProcessTest {
protected:
    void SetUp() override {
        if (!QFileInfo(QString::fromLocal8Bit(kCliProgram)).isExecutable() ||
            !QFileInfo(QString::fromLocal8Bit(kCliSimProgram)).isExecutable())
            GTEST_SKIP() << "korinte-cli or korinte-sim was not built";
        ASSERT_NO_FATAL_FAILURE(make_world());
    }

    void TearDown() override {
        end_sim();
        if (HasFailure())
            std::fprintf(stderr, "korinte-sim said:\n%s\n", sim_log.constData());
    }

    // A line typed on the sim's standard input (the device's user pressing a key), handed to
    // the pipe now: the waits for korinte-cli run no event loop that would write it later.
    void tell_sim(const char* line) {
        sim.write(line);
        sim.write("\n");
        sim.waitForBytesWritten(2000);
    }

    QProcessEnvironment environment(const QString& language = QStringLiteral("C")) const {
        QProcessEnvironment env = xdg_environment();
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LC_MESSAGES"));
        env.insert(QStringLiteral("LANG"), language);
        env.insert(QStringLiteral("LANGUAGE"), language);
        if (!cli_time_zone.isEmpty())
            env.insert(QStringLiteral("TZ"), cli_time_zone);
        return env;
    }

    // Sets up a korinte-cli process with the arguments; the caller starts it.
    void prepare(QProcess& cli, const QStringList& arguments,
                 const QString& language = QStringLiteral("C")) const {
        cli.setProgram(QString::fromLocal8Bit(kCliProgram));
        cli.setArguments(arguments);
        cli.setProcessEnvironment(environment(language));
        cli.setWorkingDirectory(temp.path());
    }

    // Returns only the output not yet taken: a test with its own read handler has to join what it
    // collected with what is returned here.
    static CliResult finish(QProcess& cli, int ms = 30000) {
        CliResult result;
        if (!cli.waitForFinished(ms)) {
            cli.kill();
            cli.waitForFinished(2000);
        }
        // The exit code means nothing after a crash or a kill, so both are reported as -1.
        result.exit_code = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
        result.out = cli.readAllStandardOutput();
        result.err = cli.readAllStandardError();
        return result;
    }

    // Runs korinte-cli to its end with standard input closed, as from cron.
    CliResult run_cli(const QStringList& arguments, const QString& language = QStringLiteral("C"),
                      int ms = 30000) const {
        // A program that does not start gives the default CliResult, whose exit code of -1 fails a
        // comparison with any expected code.
        QProcess cli;
        prepare(cli, arguments, language);
        cli.start();
        cli.closeWriteChannel();
        if (!cli.waitForStarted(5000))
            return {};
        return finish(cli, ms);
    }

    QString cli_time_zone; // korinte-cli's zone, as TZ gives it; empty: this process's own
};

// GoogleTest finds this by the argument's namespace, so it has to stay in the namespace of
// CliResult.
inline void PrintTo(const CliResult& r, std::ostream* out) {
    *out << "exit " << r.exit_code << ", stdout:\n"
         << r.out.toStdString() << "stderr:\n"
         << r.err.toStdString();
}

} // namespace korinte::testing
