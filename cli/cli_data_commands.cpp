// The data communications: receive-data and send-data through the wizard.
#include "cli/cli_program.h"

#include "cli/cli_text.h"
#include "datacomm/data_wizard.h"
#include "datacomm/transfer_support.h"
#include "datacomm/wizard_texts.h"
#include "files/file_error_codes.h"

#include <QFileInfo>

namespace korinte::cli {

namespace {

// The wizard's transfer modes for a direction and a connection type.
int transfer_mode(bool receive, qint16 type) {
    if (type == 0)
        return receive ? kTextReceive : kTextSend;
    return receive ? kFramedReceive : kFramedSend;
}

} // namespace

ExitCode CliProgram::data_transfer(bool receive) {
    QString path;
    if (receive) {
        path = request_.output.isEmpty()
                   ? session_->paths().app_dir + QStringLiteral("rec_data.txt")
                   : QFileInfo(request_.output).absoluteFilePath();
    } else {
        path = QFileInfo(request_.arguments.value(0)).absoluteFilePath();
        const SendFileCheck checked = check_file_to_send(path);
        if (checked.code != file_error::kNone) {
            error(checked.code == file_error::kFileNotFound ||
                          checked.code == file_error::kBadFileName
                      ? tr("%1: no such file").arg(request_.arguments.value(0))
                      : tr("%1: cannot read: %2").arg(request_.arguments.value(0), checked.cause));
            return ExitCode::PcFileError;
        }
    }
    session_->attach_views(views_, views_, progress_);
    DataWizard& wizard = *session_->wizard();
    wizard.set_transfer_mode(transfer_mode(receive, session_->settings().TYPE));
    dialogs_.clear();
    const QString kind =
        request_.kind.isEmpty() && receive ? QStringLiteral("receive") : request_.kind;
    const bool done = wizard.run_data_wizard(path, kind);
    progress_.finish_line();
    const QString subject = QFileInfo(path).fileName();
    if (done) {
        tell(views_.status());
        if (receive)
            result(path + QLatin1Char('\n'));
        return ExitCode::Done;
    }
    return failure(subject);
}
} // namespace korinte::cli
