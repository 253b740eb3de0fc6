// The data communications: receive-data and send-data through the wizard.
#include "cli/cli_program.h"

#include "cli/cli_text.h"
#include "datacomm/data_wizard.h"
#include "datacomm/transfer_support.h"
#include "datacomm/wizard_steps.h"
#include "files/file_error_codes.h"
#include "files/staged_file.h"
#include "pclink/device_names.h"

#include <QDir>
#include <QFileInfo>

namespace korinte::cli {

namespace {

// The wizard's transfer modes for a direction and a connection type.
int transfer_mode(bool receive, qint16 type) {
    // A type of 0 selects the text modes and any other value the framed ones: receiving with type
    // 1 gives kFramedReceive.
    if (type == 0)
        return receive ? kTextReceive : kTextSend;
    return receive ? kFramedReceive : kFramedSend;
}

} // namespace

ExitCode CliProgram::receive_data() {
    return data_transfer(true);
}

ExitCode CliProgram::send_data() {
    return data_transfer(false);
}

// Both directions share this path: check the file on the PC, run the wizard, then report one
// FileOutcome. Receiving writes into a staged file, while sending has the wizard read the user's
// own file.
ExitCode CliProgram::data_transfer(bool receive) {
    QString path;
    const QString shown_argument = printable_text(request_.arguments.value(0));
    if (receive) {
        const QString default_name = QStringLiteral("rec_data.txt");
        // The default name is appended without a separator, so app_dir has to end with one for the
        // file to land in that folder.
        path = request_.output.isEmpty() ? session_->paths().app_dir + default_name
                                         : QFileInfo(request_.output).absoluteFilePath();
        // A folder is written into under the default name, as the working folder is.
        if (QFileInfo(path).isDir())
            path = QDir(path).filePath(default_name);
        // The target is judged before the device is waited for, by the rule get follows.
        QString cause;
        if (const int code = check_writable(path, &cause); code != file_error::kNone) {
            error(tr("%1: cannot write %2: %3 (error %4)")
                      .arg(printable_text(QFileInfo(path).fileName()),
                           printable_text(QDir::toNativeSeparators(path)), cause)
                      .arg(code));
            return ExitCode::PcFileError;
        }
    } else {
        path = QFileInfo(request_.arguments.value(0)).absoluteFilePath();
        if (QFileInfo(path).isDir()) {
            error(tr("%1: is a folder; send-data sends a file").arg(shown_argument));
            return ExitCode::PcFileError;
        }
        const SendFileCheck checked = check_file_to_send(path);
        if (checked.code != file_error::kNone) {
            error(checked.code == file_error::kFileNotFound ||
                          checked.code == file_error::kBadFileName
                      ? tr("%1: no such file").arg(shown_argument)
                      : tr("%1: cannot read: %2").arg(shown_argument, checked.cause));
            return ExitCode::PcFileError;
        }
    }
    const QString subject = printable_text(QFileInfo(path).fileName());
    const QString shown_path = printable_text(QDir::toNativeSeparators(path));
    // The outcome starts as failed with size -1 and turns to ok at the very end, so a return on
    // the way reports a failure without having to set one.
    FileOutcome outcome{{}, QFileInfo(path).fileName(), -1, {}, QStringLiteral("failed"), {}, path};

    // What arrives goes under a hidden name and takes the file's name only when the transfer
    // ended well.
    StagedFile staged(path);
    if (receive && !staged.prepare()) {
        error(tr("%1: cannot write %2: %3").arg(subject, shown_path, staged.error_string()));
        outcome.cause = last_error_;
        return reported({outcome}, ExitCode::PcFileError);
    }
    // The window waits for its start button; the command line starts at once.
    views_.set_start_step(receive ? tr("touch Execute on the Zaurus: korinte-cli is already "
                                       "waiting for its data")
                                  : tr("nothing to press here: korinte-cli starts sending by "
                                       "itself"));
    session_->attach_wizard(views_, progress_);
    DataWizard& wizard = *session_->wizard();
    wizard.set_transfer_mode(transfer_mode(receive, session_->settings().TYPE));
    dialogs_.clear();
    // Receiving falls back to "receive" when no kind was given; sending hands on what the request
    // holds, empty or not.
    const QString kind =
        request_.kind.isEmpty() && receive ? QStringLiteral("receive") : request_.kind;
    bool done = wizard.run_data_wizard(receive ? staged.path() : path, kind);
    progress_.finish_line();
    ExitCode code = ExitCode::Done;
    // The staged file takes its real name just after a transfer that ended well. If that step
    // fails, done is cleared so that the failure report below runs; the else branch is for a
    // transfer that failed by itself.
    if (done && receive && !staged.put_in_place()) {
        error(tr("%1: cannot write %2: %3").arg(subject, shown_path, staged.error_string()));
        code = ExitCode::PcFileError;
        done = false;
    } else if (!done) {
        code = failure(subject);
    }
    if (!done) {
        // The outcome already carries the file's name, so a message that begins with it is cut:
        // for REC.TXT, "REC.TXT: no answer" loses 7 + 2 characters and leaves "no answer".
        outcome.cause = last_error_.startsWith(subject + QStringLiteral(": "))
                            ? last_error_.mid(subject.size() + 2)
                            : last_error_;
        // Sending has prepared no staged file, so it has nothing to give up.
        if (receive)
            give_up(subject, staged);
        return reported({outcome}, code);
    }
    tell(views_.status());
    outcome.state = QStringLiteral("ok");
    // The size is read after put_in_place; before that, a received file is not yet found under
    // this path.
    outcome.size = QFileInfo(path).size();
    if (receive && !request_.json)
        result(path + QLatin1Char('\n'));
    return reported({outcome}, ExitCode::Done);
}
} // namespace korinte::cli
