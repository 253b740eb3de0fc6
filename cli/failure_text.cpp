/*
 * Puts failure records into the user's words. file_problem_text covers files on the PC,
 * device_cause_text the device's side of a transfer, and reported_failure_text chooses between a
 * file and the port for what the channel reports. The functions only build text, and an empty
 * result means that there is nothing to say.
 */
#include "cli/failure_text.h"

#include "cli/cli_text.h"

#include <QDir>

namespace korinte::cli {

namespace {

QString not_saved(const QString& why) {
    return tr("the file could not be saved:\n%1").arg(why);
}

// What failed with which file, and why on a second line.
QString what_with_file(const char* what, const QString& path, const QString& cause) {
    // what is translated here, through a variable, so each caller has to mark its literal with
    // QT_TRANSLATE_NOOP or the text never reaches the translators.
    return tr("%1: %2\n%3").arg(tr(what), QDir::toNativeSeparators(path), cause);
}

} // namespace

// Which fields count depends on the action: kSave uses only the cause, kMakeFolder only the path,
// and kSendFileTooLarge the path and the size.
QString file_problem_text(const FileProblem& problem) {
    const QString& path = problem.path;
    const QString& cause = problem.cause;
    switch (problem.action) {
    case FileAction::kSave:
        return not_saved(cause);
    case FileAction::kSaveChecked:
        return not_saved(tr("file error %1").arg(cause));
    case FileAction::kMakeFolder:
        return not_saved(tr("cannot make the folder %1").arg(QDir::toNativeSeparators(path)));
    case FileAction::kRead:
        return tr("the file %1 could not be read:\n%2").arg(path, cause);
    case FileAction::kFind:
        return tr("the file %1 was not found").arg(path.toUpper());
    case FileAction::kFindSelected:
        return tr("the chosen file %1 was not found").arg(path);
    case FileAction::kEncodeName:
        return tr("the file name \"%1\" cannot be written in the device's character set (Shift "
                  "JIS);\nrename the file")
            .arg(path);
    case FileAction::kReadSendFile:
        return what_with_file(QT_TRANSLATE_NOOP("korinte-cli", "cannot read the file to send"),
                              path, cause);
    case FileAction::kCopyToWorkFile:
        return what_with_file(
            QT_TRANSLATE_NOOP("korinte-cli", "cannot copy the file to send into the work file"),
            path, cause);
    case FileAction::kPrepareWorkFile:
        return what_with_file(QT_TRANSLATE_NOOP("korinte-cli", "cannot prepare the work file"),
                              path, cause);
    case FileAction::kReadWorkFile:
        return what_with_file(QT_TRANSLATE_NOOP("korinte-cli", "cannot read the work file"), path,
                              cause);
    case FileAction::kSendFileTooLarge:
        return tr("%1: %2\n%3 bytes")
            .arg(tr("the file to send is too large"), QDir::toNativeSeparators(path),
                 QString::number(problem.size));
    case FileAction::kCreateReceived:
        return what_with_file(QT_TRANSLATE_NOOP("korinte-cli", "cannot create the received file"),
                              path, cause);
    case FileAction::kWriteReceived:
        return what_with_file(QT_TRANSLATE_NOOP("korinte-cli", "cannot write the received file"),
                              path, cause);
    case FileAction::kKeepCopy:
        // Without a cause the path stands alone, which avoids a colon with an empty line after it.
        return not_saved(cause.isEmpty() ? path : tr("%1:\n%2").arg(path, cause));
    }
    // Reached only for an action the switch does not list; the bare cause is then better than no
    // text.
    return cause;
}

// Only four causes have words. A caller has to expect an empty string for the others and leave out
// the reason.
QString device_cause_text(FailureCause cause) {
    switch (cause) {
    case FailureCause::kCancelled:
        return tr("interrupted", "a file's transfer");
    case FailureCause::kTimedOut:
        return tr("no answer");
    case FailureCause::kNotFound:
        return tr("the device does not have it");
    case FailureCause::kRefused:
        return tr("the device refused it");
    case FailureCause::kNone:
    case FailureCause::kPortFailed:
    case FailureCause::kFileError:
        break;
    }
    return {};
}

// The file is looked at first, so a record with both a file and a port is told as the file's
// problem.
QString reported_failure_text(const Failure& failure) {
    if (failure.file)
        return file_problem_text(*failure.file);
    if (failure.port)
        return tr("cannot open the serial port COM%1").arg(failure.port->port_number);
    return {};
}

} // namespace korinte::cli
