#pragma once

#include "backup/device_backup.h"
#include "cli/cli_dialogs.h"
#include "cli/cli_options.h"
#include "cli/command_table.h"
#include "cli/exit_codes.h"
#include "cli/failure_text.h"
#include "cli/file_report.h"
#include "cli/interrupt.h"
#include "cli/terminal_progress.h"
#include "cli/text_views.h"
#include "cli/tracing_port.h"
#include "files/staged_file.h"
#include "platform/platform_services.h"
#include "session/session.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace korinte::cli {

// What the program sees of its process: the folders, the terminals and the two output streams.
struct CliEnvironment {
    QString settings_folder;
    QString working_folder;
    bool stdin_is_terminal = false;
    bool stderr_is_terminal = false;
    std::function<void(const QString&)> out;           // standard output: results
    std::function<void(const QString&)> err;           // standard error: messages, progress
    std::function<std::optional<QString>()> read_line; // one answer typed on the terminal
    QElapsedTimer started;                             // the program's start, for --trace
};

// One run of korinte-cli: a session on the real serial port with text views, one command.
class CliProgram {
public:
    CliProgram(CliRequest request, CliEnvironment environment);
    ~CliProgram();
    CliProgram(const CliProgram&) = delete;
    CliProgram& operator=(const CliProgram&) = delete;

    int run();

private:
    // The command table names the member each command runs.
    friend const QList<CommandSpec>& command_specs();

    ExitCode dispatch();
    ExitCode ports();
    ExitCode list();
    ExitCode check();
    ExitCode get();
    // One file of a get: listed for its size and date, copied under a hidden name and put in
    // place only when whole. outcome says what became of it.
    ExitCode get_one(const QByteArray& drive, const QByteArray& name, const QString& path,
                     FileOutcome& outcome);
    // Gives up a copy that failed and says what became of the bytes that had arrived.
    void give_up(const QString& subject, StagedFile& staged);
    // Says what became of the bytes of a copy that was given up.
    void tell_given_up(const QString& subject, const StagedFile& staged,
                       const StagedFile::GiveUp& what);
    ExitCode put();
    ExitCode erase();
    ExitCode raw();
    ExitCode backup();
    ExitCode restore();
    ExitCode receive_data();
    ExitCode send_data();
    ExitCode data_transfer(bool receive);
    ExitCode verify();
    ExitCode backups();
    ExitCode prune();
    ExitCode doctor();

    ExitCode open_link();
    ExitCode transfer_end(TransferEnd end, const QString& local_error, int failed);
    ExitCode failure(const QString& subject, const QString& local_error = {});
    ExitCode port_failure();
    // The device fell silent, or its port went away under the command: what to check next.
    ExitCode no_answer(const QString& subject);
    std::optional<QByteArray> device_drive();
    std::optional<QByteArray> device_text(const QString& text);
    // CFV and RFV: the device's answer to a check of name, or nullopt when the exchange failed.
    std::optional<QByteArray> check_exchange(const QByteArray& drive, const QByteArray& name);
    // The question before deleting or restoring: yes with --yes or yes typed on a terminal; no
    // typed; or not asked (no terminal, interrupted), which error() has said.
    enum class Answer { kYes, kNo, kNotAsked };
    Answer confirm(const QString& question, const char* command);

    void tell(const QString& text); // a message, unless -q
    // An error, always shown; cause is its reason alone, for --json (empty: none known).
    void error(const QString& text, const QString& cause = {});
    void result(const QString& text) {
        results_printed_ = true;
        env_.out(text);
    }
    // The results of a file command: each outcome as one JSON document with --json.
    ExitCode reported(const QList<FileOutcome>& outcomes, ExitCode code);

    CliRequest request_;
    CliEnvironment env_;
    PlatformServices platform_;
    TracingPort port_; // over the platform's wire port, which --trace also turns on
    CliDialogs dialogs_;
    FailureNotes failure_notes_{dialogs_};
    QuietLinkView link_view_;
    TextViews views_;
    TerminalProgress progress_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<InterruptWatch> interrupt_;
    QTimer keep_cancelled_; // after a signal: the cancel, asked for again during every wait
    QString last_error_;    // the text of the last error(), without the program's name
    QString last_cause_;    // its reason alone, when it has one
    QString first_error_;   // the run's first error and its reason: what --json reports
    QString first_cause_;
    bool results_printed_ = false;
};

} // namespace korinte::cli
