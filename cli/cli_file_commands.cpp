// The file commands: list, check, get, put, delete and raw.
#include "cli/cli_program.h"

#include "backup/backup_names.h"
#include "cli/cli_text.h"
#include "cli/command_table.h"
#include "files/file_error_codes.h"
#include "files/staged_file.h"
#include "link/cp932.h"
#include "pclink/checked_fetch.h"
#include "pclink/command_buttons.h"
#include "pclink/device_names.h"
#include "pclink/device_operations.h"
#include "pclink/listed_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryDir>

namespace korinte::cli {

namespace {

// A device name as the listing's columns give it: "README." for a file without an extension
// is "README" as typed.
QByteArray without_final_dot(QByteArray name) {
    // At most one full stop is taken off: "README." becomes "README", while "NAME.TXT" and an
    // empty name pass through as they are.
    if (name.endsWith('.'))
        name.chop(1);
    return name;
}

// One file as list prints it: name, size and date, separated by tabs.
QString listing_text(const ListedFile& file) {
    // A size below zero stands for one that is not known, as in the -1 the outcomes start with,
    // and is printed as 0 so that the column stays a plain number.
    return QStringLiteral("%1\t%2\t%3\n")
        .arg(printable_device_name(without_final_dot(file.device_name)))
        .arg(std::max<qint64>(file.size, 0))
        .arg(printable_text(file.date));
}

bool has_wildcard(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

QString shown_path(const QString& path) {
    return printable_text(QDir::toNativeSeparators(path));
}

// A message's cause without the "S1:NAME.TXT: " it begins with.
QString cause_in(const QString& message, const QString& subject) {
    // The prefix must match in full, subject and ": " together. A message that does not open with
    // the subject, such as "cannot open the serial port COM1 ...", is returned whole, so the
    // outcome still carries a cause.
    const QString prefix = subject + QStringLiteral(": ");
    return message.startsWith(prefix) ? message.mid(prefix.size()) : message;
}

} // namespace

// Ends a command in one return: the outcomes are printed as JSON if that was asked for, and the
// code comes back unchanged. Without JSON nothing is printed here, because the commands write
// their text results themselves.
ExitCode CliProgram::reported(const QList<FileOutcome>& outcomes, ExitCode code) {
    if (request_.json)
        result(outcomes_json(outcomes));
    return code;
}

// Tests received rather than ok, since a negative reply such as "ANG" is still an answer the
// caller wants to read. The empty optional therefore means that no reply came at all, and the
// reason is then left to failure().
std::optional<QByteArray> CliProgram::check_exchange(const QByteArray& drive,
                                                     const QByteArray& name) {
    const DeviceResult<DeviceAnswer> checked = session_->device().check(drive, name);
    if (!checked.value.received)
        return std::nullopt;
    return checked.value.payload;
}

ExitCode CliProgram::list() {
    const std::optional<QByteArray> drive = device_drive();
    // Without a second argument the pattern is "*.*". The text is put in upper case before
    // conversion, as the other file commands do with their names, so "*.txt" is asked for as
    // "*.TXT".
    const std::optional<QByteArray> pattern =
        device_text(request_.arguments.value(1, QStringLiteral("*.*")).toUpper());
    if (!drive || !pattern)
        return ExitCode::Usage;
    if (const ExitCode code = open_link(); code != ExitCode::Done)
        return code;
    const QString subject = printable_device_name(*drive + *pattern);
    const DeviceResult<QList<ListedFile>> listed =
        session_->device().list(*drive, *pattern, session_->paths().response_path);
    // The JSON branch prints an empty list but does not change the ending: failure() still reports
    // the pattern as not found and gives the exit code, so a script gets both valid JSON and a
    // code to test.
    if (!listed.ok) {
        // A pattern that matches nothing is an empty listing for a script.
        if (request_.json && listed.failure.cause == FailureCause::kNotFound)
            result(outcomes_json({}));
        return failure(subject);
    }

    QList<FileOutcome> outcomes;
    QString text;
    for (const ListedFile& file : listed.value) {
        const QByteArray name = without_final_dot(file.device_name);
        // The two forms are built side by side, but only one is filled: outcomes for JSON, text
        // otherwise. The JSON record keeps file.size as it is, even below zero, where the text
        // form shows 0.
        if (request_.json) {
            FileOutcome outcome{
                name, {}, file.size, listed_date_time(file.date), QStringLiteral("ok"), {}, {}};
            outcomes << outcome;
        } else {
            text += listing_text(file);
        }
    }
    if (request_.json)
        return reported(outcomes, ExitCode::Done);
    result(text);
    return ExitCode::Done;
}

// Asks about one file and turns the reply into one outcome. "AFV" carries the file's listing line,
// "ANG" normally means that the file is not there, and anything else is handed to failure().
ExitCode CliProgram::check() {
    const std::optional<QByteArray> drive = device_drive();
    const std::optional<QByteArray> name = device_text(request_.arguments.value(1).toUpper());
    if (!drive || !name)
        return ExitCode::Usage;
    if (const ExitCode code = open_link(); code != ExitCode::Done)
        return code;
    const QString subject = printable_device_name(*drive + *name);
    // The record starts as "failed" with size -1 and no date, so a path that returns early needs
    // to fill in only the cause.
    FileOutcome outcome{*name, {}, -1, {}, QStringLiteral("failed"), {}, {}};
    const std::optional<QByteArray> reply = check_exchange(*drive, *name);
    if (!reply) {
        // failure() has to run first: it reports the error, and cause_in then takes the cause from
        // the message left in last_error_. Read before the call, last_error_ would hold an older
        // message.
        const ExitCode code = failure(subject);
        outcome.cause = cause_in(last_error_, subject);
        return reported({outcome}, code);
    }
    const QByteArray code = answer_code(*reply);
    if (code == "AFV") {
        // The first three bytes are the code "AFV" itself; what follows is a line in the listing's
        // form. Its line ending is stripped in the loop below, whether it is CR, LF or both,
        // before the columns are parsed.
        QByteArray line = reply->mid(3);
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        const ListedFile file = parse_listing_line(line);
        outcome.size = file.size;
        outcome.date = listed_date_time(file.date);
        outcome.state = QStringLiteral("ok");
        if (!request_.json)
            result(listing_text(file));
        return reported({outcome}, ExitCode::Done);
    }
    // A CAN-marked "ANG" is the device refusing the check, not an answer about the file.
    if (code == "ANG" && session_->channel().failure().cause != FailureCause::kRefused) {
        tell(tr("%1: not found").arg(subject));
        outcome.state = QStringLiteral("missing");
        outcome.cause = tr("not found");
        return reported({outcome}, ExitCode::Refused);
    }
    const ExitCode failed = failure(subject);
    outcome.cause = cause_in(last_error_, subject);
    return reported({outcome}, failed);
}

// Works in two passes. The first turns the typed names into pairs of device name and local path
// and stops at the first bad one; the second opens the link and fetches them in order through
// get_one(). A mistake in the third name is thus found before the first file is fetched.
ExitCode CliProgram::get() {
    const std::optional<QByteArray> drive = device_drive();
    if (!drive)
        return ExitCode::Usage;
    // Without an output folder the files go to the current one. The path is made absolute here, so
    // the messages and the printed results name the full place.
    const QString folder =
        QDir(request_.output.isEmpty() ? QDir::currentPath() : request_.output).absolutePath();
    // The folder has to exist already; get does not create it.
    if (!QFileInfo(folder).isDir()) {
        error(tr("%1: no such folder").arg(shown_path(folder)));
        return ExitCode::PcFileError;
    }

    // Every name and every target is checked before anything is sent.
    struct Wanted {
        QByteArray name;
        QString path;
    };
    QList<Wanted> wanted;
    for (const QString& typed : request_.arguments.mid(1)) {
        // Each name typed here leads to one local path chosen before the device is asked, so a
        // pattern, which could stand for several files, cannot be accepted.
        if (has_wildcard(typed)) {
            error(tr("%1: get takes file names; * and ? are patterns (list shows what they match)")
                      .arg(printable_text(typed)));
            return ExitCode::Usage;
        }
        const std::optional<QByteArray> device_name = device_text(typed.toUpper());
        if (!device_name)
            return ExitCode::Usage;
        const QString shown = printable_device_name(*device_name);

        // The same path safety as the bench: directly inside the folder, or not at all.
        const std::optional<QString> local_name = local_name_for_device_name(*device_name);
        // The slash closes the folder part before the local name is joined to it. If the device
        // name has no local form, local_path_in() is not called and the path is empty, which ends
        // the command below.
        const std::optional<QString> path =
            local_name ? local_path_in(folder + QLatin1Char('/'), *local_name) : std::nullopt;
        if (!path) {
            error(
                tr("%1: the name cannot be used for a file in %2").arg(shown, shown_path(folder)));
            return ExitCode::PcFileError;
        }
        QString cause;
        // Looks at the target while nothing has been received yet, so an unwritable place costs no
        // transfer. The reason comes back in cause and is also passed to error() on its own, apart
        // from the full message.
        if (const int code = check_writable(*path, &cause); code != file_error::kNone) {
            // The program's own number for the failure is for a support log, not for the user.
            if (request_.trace_path.isEmpty())
                error(tr("%1: cannot write %2: %3").arg(shown, shown_path(*path), cause), cause);
            else
                error(tr("%1: cannot write %2: %3 (error %4)")
                          .arg(shown, shown_path(*path), cause)
                          .arg(code),
                      cause);
            return ExitCode::PcFileError;
        }
        wanted.append({*device_name, *path});
    }
    if (const ExitCode code = open_link(); code != ExitCode::Done)
        return code;

    // A file the device does not have is reported and the others are still fetched; any
    // other failure ends the command.
    QList<FileOutcome> outcomes;
    // Keeps the code of the last file that did not succeed; later successes do not reset it. With
    // A missing and B fetched the command ends with Refused; with A missing and B failing on the
    // port, B's code replaces it.
    ExitCode ending = ExitCode::Done;
    for (qsizetype at = 0; at < wanted.size(); ++at) {
        const Wanted& w = wanted[at];
        progress_.set_label(printable_device_name(*drive + w.name));
        // The batch position is counted from 1 for the user: the first of three files is shown as
        // 1 of 3.
        progress_.set_batch(static_cast<int>(at) + 1, static_cast<int>(wanted.size()));
        FileOutcome outcome;
        // get_one() fills the outcome on its failing paths too, so the record is appended before
        // the code is looked at.
        const ExitCode code = get_one(*drive, w.name, w.path, outcome);
        outcomes << outcome;
        if (code == ExitCode::Done)
            continue;
        ending = code;
        // The state decides here, not the exit code: a copy of the wrong size also ends with the
        // code for a refusal, yet it must stop the batch, while a missing file must not.
        if (outcome.state != QLatin1String("missing"))
            break;
    }
    return reported(outcomes, ending);
}

// Fetches one file in three steps: list the name to learn its size and date, receive into a staged
// file, then compare the outcome of the fetch with the listing. The outcome is overwritten at the
// start, and its size stays -1 unless the whole file arrived.
ExitCode CliProgram::get_one(const QByteArray& drive, const QByteArray& name, const QString& path,
                             FileOutcome& outcome) {
    const QString subject = printable_device_name(drive + name);
    outcome = {name, {}, -1, {}, QStringLiteral("failed"), {}, path};
    const auto missing = [&] {
        error(tr("%1: not found").arg(subject));
        outcome.state = QStringLiteral("missing");
        outcome.cause = tr("not found");
        return ExitCode::Refused;
    };
    // Takes the exit code as a value, so in failed(failure(subject)) the message is written before
    // this body reads last_error_. An error() call must likewise come before failed() for the
    // cause to be the right one.
    const auto failed = [&](ExitCode code) {
        outcome.cause = cause_in(last_error_, subject);
        return code;
    };

    // The size and the date come from the listing, whose columns are fixed; the listing of
    // the name itself holds that one file.
    session_->channel().reset_link_flags();
    // Tested after the reset, so that a signal which arrived earlier is still noticed even though
    // the channel's own flags have just been cleared.
    if (interrupt_->interrupted())
        return failed(failure(subject));
    const DeviceResult<QList<ListedFile>> listed =
        session_->device().list(drive, name, session_->paths().response_path);
    // An interrupted listing is not reported as a missing file, because get() would then carry on
    // with the next name instead of ending.
    if (!listed.ok && listed.failure.cause == FailureCause::kNotFound && !interrupt_->interrupted())
        return missing();
    if (!listed.ok)
        return failed(failure(subject));
    const ListedFile* listing = nullptr;
    // Both names are compared without a final full stop, since the listing gives "README." where
    // the user typed "README". The pointer refers into listed.value, which has to outlive its use
    // in the fetch below.
    for (const ListedFile& file : listed.value)
        if (without_final_dot(file.device_name) == without_final_dot(name))
            listing = &file;
    // The listing succeeded but holds no entry of this name, which is treated just like the device
    // saying that it was not found.
    if (listing == nullptr)
        return missing();
    // Set before the transfer, so a fetch that fails later still reports the date the device
    // listed.
    outcome.date = listed_date_time(listing->date);

    // The data is received into a part beside the command's real target, and the target is named
    // as written only when the fetch ends as kWhole. Preparing comes before the transfer, so a
    // local problem is reported without asking the device for the data.
    StagedFile staged(path);
    if (!staged.prepare()) {
        error(tr("%1: cannot write %2: %3").arg(subject, shown_path(path), staged.error_string()));
        return failed(ExitCode::PcFileError);
    }
    qint32 none = 0;
    progress_.update_monitor(MonitorMode::kReceiveStart, none, monitor_bytes(listing->size), 0, 1);
    // The listing entry goes along so that the number of bytes that arrive can be held against the
    // size the device gave.
    const CheckedFetch fetched =
        fetch_checked(session_->device(), drive, name, *listing, staged, false);
    progress_.finish_line();
    switch (fetched.end) {
    case CheckedFetch::End::kWhole:
        break;
    case CheckedFetch::End::kNotFetched: {
        // The file can be gone although the listing showed it a moment ago. That counts as missing
        // and lets the batch go on, unless a signal ended the fetch.
        const bool not_there = session_->channel().failure().cause == FailureCause::kNotFound &&
                               !interrupt_->interrupted();
        // The cause is stored before tell_given_up() runs, because that call reports through
        // error() as well and the outcome should keep the reason for the failure, not the note on
        // what became of the data.
        const ExitCode code = not_there ? missing() : failed(failure(subject));
        tell_given_up(subject, staged, fetched.leftover);
        return code;
    }
    case CheckedFetch::End::kSizeDiffers: {
        // The transfer itself ended without an error, so the channel has no cause to report and
        // the message is made here. If 1000 bytes arrive for a file listed with 1200, both numbers
        // are shown and the copy is not accepted.
        error(tr("%1: %2 bytes arrived, but the device lists %3: the copy is not whole")
                  .arg(subject)
                  .arg(fetched.arrived)
                  .arg(listing->size));
        const ExitCode code = failed(exit_code_for(FailureCause::kRefused));
        tell_given_up(subject, staged, fetched.leftover);
        return code;
    }
    case CheckedFetch::End::kUnreadable: // read back only when a digest is asked for
    case CheckedFetch::End::kNotPutInPlace: {
        error(tr("%1: cannot write %2: %3").arg(subject, shown_path(path), fetched.error));
        const ExitCode code = failed(ExitCode::PcFileError);
        tell_given_up(subject, staged, fetched.leftover);
        return code;
    }
    }
    outcome.size = fetched.arrived;
    outcome.state = QStringLiteral("ok");
    // On a terminal this line is left out; elsewhere, such as in a log, it records the size of
    // each file fetched.
    if (!env_.stderr_is_terminal)
        tell(QStringLiteral("%1: %2").arg(subject, bytes_text(fetched.arrived)));
    if (staged.removed_part())
        tell(tr("%1: removed %2, the part an earlier copy left")
                 .arg(subject, shown_path(staged.part_path())));
    if (!request_.json)
        result(path + QLatin1Char('\n'));
    return ExitCode::Done;
}

// Gives up the staged file first and then tells what that left behind; the fetch cases above
// already hold such a result in fetched.leftover and call tell_given_up() directly.
void CliProgram::give_up(const QString& subject, StagedFile& staged) {
    tell_given_up(subject, staged, staged.give_up());
}

// Names the target in all three cases, so that the user knows it was not written, and says whether
// the received bytes are gone or kept in the part file.
void CliProgram::tell_given_up(const QString& subject, const StagedFile& staged,
                               const StagedFile::GiveUp& what) {
    switch (what.leftover) {
    case StagedFile::Leftover::kNothing:
        error(tr("%1: nothing was written to %2").arg(subject, shown_path(staged.target())));
        break;
    case StagedFile::Leftover::kKeptAsPart:
        error(tr("%1: the %2 bytes that arrived are kept as %3; %4 was not written")
                  .arg(subject)
                  .arg(what.bytes)
                  .arg(shown_path(staged.part_path()), shown_path(staged.target())));
        break;
    case StagedFile::Leftover::kRemoved:
        error(tr("%1: the %2 bytes that arrived are removed; %3 was not written")
                  .arg(subject)
                  .arg(what.bytes)
                  .arg(shown_path(staged.target())));
        break;
    }
}

// Like get(), checks all files and names before opening the link, then sends in order. Unlike
// get(), it stops at the first file that fails, so the outcomes end with that file and later ones
// do not appear.
ExitCode CliProgram::put() {
    const std::optional<QByteArray> drive = device_drive();
    if (!drive)
        return ExitCode::Usage;
    // Every file and every name is checked before anything is sent.
    QStringList paths;
    QList<QByteArray> names; // the device name of each, the file's own or the one given
    for (const QString& typed : request_.arguments.mid(1)) {
        const QString path = QFileInfo(typed).absoluteFilePath();
        const QString shown = printable_text(typed);
        // Tested before check_file_to_send() so that a folder gets a message of its own.
        if (QFileInfo(path).isDir()) {
            error(tr("%1: is a folder; put sends files").arg(shown));
            return ExitCode::PcFileError;
        }
        const SendFileCheck checked = check_file_to_send(path);
        // Two codes lead to the same message, since for the user a name that cannot exist and a
        // file that does not exist come to the same thing.
        if (checked.code == file_error::kFileNotFound || checked.code == file_error::kBadFileName) {
            error(tr("%1: no such file").arg(shown));
            return ExitCode::PcFileError;
        }
        if (checked.code != file_error::kNone) {
            error(tr("%1: cannot read: %2").arg(shown, checked.cause));
            return ExitCode::PcFileError;
        }
        const QString file_name =
            request_.device_name.isEmpty() ? QFileInfo(path).fileName() : request_.device_name;
        // Converted before the length is checked, because the device's limits count bytes: a kanji
        // is one character here but two bytes in CP932.
        const std::optional<QByteArray> device_name = to_cp932(file_name.toUpper());
        if (!device_name) {
            error(tr("%1 cannot be written in the device's character set")
                      .arg(printable_text(file_name)));
            return ExitCode::Usage;
        }
        if (!is_restorable_device_name(*device_name)) {
            // The last full stop divides the name: "LONGFILENAME.TXT" gives a base of 12 bytes and
            // an extension of 3. Without one the whole name is the base and the extension is 0.
            // Searching bytes works in CP932, as the second byte of a two-byte character is never
            // a full stop.
            const qsizetype dot = device_name->lastIndexOf('.');
            const qsizetype base = dot < 0 ? device_name->size() : dot;
            const qsizetype extension = dot < 0 ? 0 : device_name->size() - dot - 1;
            error(tr("%1: not a device file name: at most 8 characters (or 4 in kana/kanji), a "
                     "full stop and 3 more (or 1 in kana/kanji); kana and kanji take two bytes "
                     "each, and this name takes %2 and %3; no spaces, wildcards or separators")
                      .arg(printable_text(file_name), bytes_text(base), bytes_text(extension)),
                  tr("not a device file name"));
            return ExitCode::Usage;
        }
        paths << path;
        names << *device_name;
    }
    if (const ExitCode code = open_link(); code != ExitCode::Done)
        return code;

    QList<FileOutcome> outcomes;
    for (qsizetype at = 0; at < paths.size(); ++at) {
        const QString& path = paths[at];
        const QByteArray& device_name = names[at];
        const QString subject = printable_device_name(*drive + device_name);
        progress_.set_label(subject);
        progress_.set_batch(static_cast<int>(at) + 1, static_cast<int>(paths.size()));
        const qint64 size = QFileInfo(path).size();
        // Starts as "ok" and is changed only if the send fails, the reverse of get_one(), where
        // the record starts as "failed".
        FileOutcome outcome{device_name, {}, size, {}, QStringLiteral("ok"), {}, path};
        qint32 none = 0;
        progress_.update_monitor(MonitorMode::kSendStart, none, monitor_bytes(size), 0, 1);
        // The device name is the sent file's own: a file sent under another one goes as a
        // copy of that name in a private folder.
        QTemporaryDir renamed;
        // The temporary folder is declared outside the branch below because it removes itself,
        // with the copy in it, when it is destroyed; it has to last until send() has finished with
        // sent_path.
        QString sent_path = path;
        if (!request_.device_name.isEmpty()) {
            sent_path = renamed.filePath(from_cp932(device_name));
            // Without this copy there would be nothing to send under the other name, so a failure
            // here ends the command before the device is asked to take the file.
            if (!renamed.isValid() || !QFile::copy(path, sent_path)) {
                error(tr("%1: cannot make the copy sent under %2: %3")
                          .arg(printable_text(path), subject, renamed.errorString()),
                      renamed.errorString());
                return ExitCode::PcFileError;
            }
        }
        const DeviceStatus sending = session_->device().send(sent_path, *drive);
        const bool sent = sending.ok;
        progress_.finish_line();
        // An interrupted send skips this branch, so no further listing is started and failure()
        // reports the interruption instead.
        if (!sent && sending.failure.cause == FailureCause::kRefused &&
            !interrupt_->interrupted()) {
            // The device answers a file for a drive it does not have as it answers one it
            // refuses; whether the drive lists anything says which it may be. The send has
            // closed the line; the listing opens it again.
            const bool reopened = open_link() == ExitCode::Done;
            const DeviceResult<QList<ListedFile>> listed =
                reopened ? session_->device().list(*drive, QByteArrayLiteral("*.*"),
                                                   session_->paths().response_path)
                         : DeviceResult<QList<ListedFile>>{false, {}, {}};
            const QString shown_drive = printable_device_name(*drive);
            // "Not found" for "*.*" means that nothing is listed on the drive, which fits a drive
            // that is absent as well as an empty one; the message therefore names both. Other
            // results lead to the general refusal text.
            if (!listed.ok && listed.failure.cause == FailureCause::kNotFound)
                error(
                    tr("%1: no such drive: the device refused the file and lists no file on %2 (it "
                       "may have no drive %2, or the drive is empty and cannot take the file)")
                        .arg(subject, shown_drive),
                    tr("no such drive"));
            else
                error(tr("%1: the device refused the file (%2 may be full or protected, or a "
                         "protected file has that name)")
                          .arg(subject, shown_drive),
                      tr("the device refused the request"));
            outcome.state = QStringLiteral("refused");
            // Taken from last_cause_, the short text given to error() as its second argument, so
            // the outcome does not repeat the long explanation.
            outcome.cause = last_cause_;
            outcomes << outcome;
            return reported(outcomes, ExitCode::Refused);
        }
        if (!sent) {
            const ExitCode code = failure(subject);
            outcome.state = QStringLiteral("failed");
            outcome.cause = cause_in(last_error_, subject);
            outcomes << outcome;
            return reported(outcomes, code);
        }
        outcomes << outcome;
        if (!env_.stderr_is_terminal)
            tell(QStringLiteral("%1: %2").arg(subject, bytes_text(size)));
        if (!request_.json)
            result(subject + QLatin1Char('\n'));
    }
    return reported(outcomes, ExitCode::Done);
}

// Converts the names, asks for confirmation, and only then opens the link. Files are deleted one
// at a time, and the first failure ends the command; those deleted before it stay deleted and are
// listed as "ok".
ExitCode CliProgram::erase() {
    const std::optional<QByteArray> drive = device_drive();
    if (!drive)
        return ExitCode::Usage;
    QList<QByteArray> names;
    for (const QString& typed : request_.arguments.mid(1)) {
        const std::optional<QByteArray> name = device_text(typed.toUpper());
        if (!name)
            return ExitCode::Usage;
        names << *name;
    }
    switch (confirm(tr("Delete %1 from the device? Deleted files cannot be restored.")
                        .arg(printable_text(request_.arguments.mid(1).join(QStringLiteral(", ")))),
                    "delete")) {
    case Answer::kYes:
        break;
    // Declining is a normal ending, not an error: the names are reported as "skipped", the code is
    // Done, and the link has not been opened.
    case Answer::kNo: {
        tell(tr("nothing deleted"));
        QList<FileOutcome> kept;
        for (const QByteArray& name : names)
            kept << FileOutcome{name, {}, -1, {}, QStringLiteral("skipped"), tr("not confirmed"),
                                {}};
        return reported(kept, ExitCode::Done);
    }
    // With no answer to the question nothing may be deleted, so the command ends as a usage error.
    case Answer::kNotAsked:
        return ExitCode::Usage;
    }
    if (const ExitCode code = open_link(); code != ExitCode::Done)
        return code;
    QList<FileOutcome> outcomes;
    for (const QByteArray& name : names) {
        const QString subject = printable_device_name(*drive + name);
        FileOutcome outcome{name, {}, -1, {}, QStringLiteral("ok"), {}, {}};
        const DeviceResult<DeviceAnswer> deleted = session_->device().remove(*drive, name);
        // No reply at all is a failure of the link, handled by failure(). A reply that is not ok
        // is a refusal and is looked into below.
        if (!deleted.value.received) {
            const ExitCode code = failure(subject);
            outcome.state = QStringLiteral("failed");
            outcome.cause = cause_in(last_error_, subject);
            outcomes << outcome;
            return reported(outcomes, code);
        }
        if (!deleted.ok) {
            // The device answers a delete of a missing file as it answers a refused one; a check
            // of the name tells the two apart.
            const QString answered = QString::fromLatin1(answer_code(deleted.value.payload));
            // If the check gets no reply, check_code stays empty, matches neither "ANG" nor "AFV",
            // and leads to the last branch, whose message leaves open whether the file exists.
            const std::optional<QByteArray> checked = check_exchange(*drive, name);
            const QByteArray check_code = checked ? answer_code(*checked) : QByteArray();
            // As in check(), an "ANG" recorded as a refusal says nothing about the file, so only
            // the other kind proves that it is missing.
            if (check_code == "ANG" &&
                session_->channel().failure().cause != FailureCause::kRefused) {
                error(tr("%1: not found").arg(subject), tr("not found"));
                outcome.state = QStringLiteral("missing");
            } else if (check_code == "AFV") {
                error(tr("%1: the device refused to delete it (%2): the file is there, but the "
                         "device keeps it (protected, or in use)")
                          .arg(subject, answered),
                      tr("refused (%1)").arg(answered));
                outcome.state = QStringLiteral("refused");
            } else {
                error(tr("%1: the device refused to delete it (%2): the file may not exist, or "
                         "the device keeps it")
                          .arg(subject, answered),
                      tr("refused (%1)").arg(answered));
                outcome.state = QStringLiteral("refused");
            }
            outcome.cause = last_cause_;
            outcomes << outcome;
            return reported(outcomes, ExitCode::Refused);
        }
        outcomes << outcome;
        if (!request_.json)
            result(subject + QLatin1Char('\n'));
    }
    return reported(outcomes, ExitCode::Done);
}

// Sends one named command and prints what the device answers. The name is looked up before the
// link is opened, so an unknown one gets the list of accepted names without touching the port.
ExitCode CliProgram::raw() {
    const QString wanted = request_.arguments.value(0).toUpper();
    const std::optional<DeviceCommand> command = command_named(wanted.toLatin1());
    if (!command) {
        error(tr("raw: give one of %1").arg(raw_packet_names().join(tr(", "))));
        return ExitCode::Usage;
    }
    if (const ExitCode code = open_link(); code != ExitCode::Done)
        return code;
    const DeviceResult<QByteArray> answer = session_->device().command(*command);
    // A refusal that came with text is still printed as JSON, with accepted set to false. If the
    // command failed and nothing came back, no document is written and only the error remains.
    if (request_.json && (answer.ok || !answer.value.isEmpty())) {
        const QJsonObject document{
            {QStringLiteral("command"), wanted},
            {QStringLiteral("accepted"), answer.ok},
            {QStringLiteral("answer"),
             answer.value.isEmpty() ? QJsonValue() : QJsonValue(from_cp932(answer.value))}};
        result(QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented)));
    } else if (!answer.value.isEmpty()) {
        // An accepted command with an empty answer prints nothing in text form, while in JSON it
        // appears with a null answer.
        result(from_cp932(answer.value) + QLatin1Char('\n'));
    }
    // failure() runs after the answer is printed, so a refused command shows both the device's own
    // words and the error.
    return answer.ok ? ExitCode::Done : failure(wanted);
}
} // namespace korinte::cli
