/*
 * Stands in for a storage device by keeping its files in memory, so that code can list, check,
 * fetch, send and remove them without hardware. An operation first records its call, then looks
 * for a planned fault, and only then touches the stored files, so a call that fails by plan is
 * still in the record and changes no file. Sent files land in the same list that the other
 * operations read, so effects carry over from one call to the next.
 */
#include "tests/support/fake_device.h"

#include "link/monitor_view.h"

#include <QFile>
#include <QFileInfo>

namespace korinte::testing {

namespace {

// The value is for failures that still carry a reply, as a refused remove does; without it the
// result holds an empty value.
template <typename Value> DeviceResult<Value> failed(FailureCause cause, Value value = {}) {
    return {false, std::move(value), Failure::of(cause)};
}

// "*.*" and "*" match every name; any other pattern matches its own name only.
bool matches(const QByteArray& pattern, const QByteArray& name) {
    return pattern == "*.*" || pattern == "*" || pattern == name;
}

// Drive and name are joined without a separator, so a fetch of A.TXT from S1: is recorded as
// "fetch S1:A.TXT".
QString call(const char* op, const QByteArray& drive, const QByteArray& name) {
    return QString::fromLatin1(op) + QLatin1Char(' ') + QString::fromLatin1(drive + name);
}

} // namespace

// Builds fixed columns: REPORT.TXT with 1234 bytes gives "REPORT   TXT    1234 " and then the
// date. The name splits at its first dot, and longer parts are cut to 8 and 3 characters. The size
// is padded to 7 but not cut, so a longer number shifts the date.
QByteArray FakeDevice::listing_line(const File& file) {
    const qsizetype dot = file.name.indexOf('.');
    const QByteArray base = dot < 0 ? file.name : file.name.left(dot);
    const QByteArray ext = dot < 0 ? QByteArray() : file.name.mid(dot + 1);
    return base.leftJustified(8, ' ', true) + ' ' + ext.leftJustified(3, ' ', true) + ' ' +
           QByteArray::number(file.contents.size()).rightJustified(7, ' ') + ' ' +
           file.date.toLatin1();
}

std::optional<FakeDevice::File> FakeDevice::file(const QByteArray& drive,
                                                 const QByteArray& name) const {
    const qsizetype at = index_of(drive, name);
    if (at < 0)
        return std::nullopt;
    return files_[at];
}

// Compares drive and name exactly, including case. The index holds only until files_ next changes.
qsizetype FakeDevice::index_of(const QByteArray& drive, const QByteArray& name) const {
    for (qsizetype i = 0; i < files_.size(); ++i)
        if (files_[i].drive == drive && files_[i].name == name)
            return i;
    return -1;
}

// The first matching fault in list order wins, and an empty drive or name in a fault matches any.
// With a one-time fault ahead of a lasting one for the same target, the first call gets the former
// and later calls the latter.
std::optional<FailureCause> FakeDevice::fault_for(Op op, const QByteArray& drive,
                                                  const QByteArray& name) {
    for (qsizetype i = 0; i < faults_.size(); ++i) {
        const Fault& fault = faults_[i];
        if (fault.op != op || (!fault.drive.isEmpty() && fault.drive != drive) ||
            (!fault.name.isEmpty() && fault.name != name))
            continue;
        // Copied before the removal below, which would leave the reference to the fault dangling.
        const FailureCause cause = fault.cause;
        if (fault.once)
            faults_.removeAt(i);
        return cause;
    }
    return std::nullopt;
}

DeviceStatus FakeDevice::open() {
    calls_.append(QStringLiteral("open"));
    if (const auto cause = fault_for(Op::kOpen, {}, {}))
        return failed<Done>(*cause);
    return {true, {}, {}};
}

DeviceResult<QList<ListedFile>> FakeDevice::list(const QByteArray& drive, const QByteArray& pattern,
                                                 const QString& response_path) {
    calls_.append(call("list", drive, pattern));
    // The pattern takes the place of the name here, so a fault meant for a listing must name the
    // pattern text or leave the name empty.
    if (const auto cause = fault_for(Op::kList, drive, pattern))
        return failed<QList<ListedFile>>(*cause);
    QList<ListedFile> listed;
    QByteArray response;
    for (const File& file : files_) {
        if (file.drive != drive || !matches(pattern, file.name))
            continue;
        const QByteArray line = listing_line(file);
        listed.append(parse_listing_line(line));
        response += line + "\r\n";
    }
    // No match is a failure rather than an empty list, and it returns before the response file is
    // opened, leaving an earlier one as it was.
    if (listed.isEmpty())
        return failed<QList<ListedFile>>(FailureCause::kNotFound);
    if (!response_path.isEmpty()) {
        QFile out(response_path);
        if (!out.open(QIODevice::WriteOnly) || out.write(response) != response.size())
            return failed<QList<ListedFile>>(FailureCause::kFileError);
    }
    return {true, std::move(listed), {}};
}

DeviceResult<DeviceAnswer> FakeDevice::check(const QByteArray& drive, const QByteArray& name) {
    calls_.append(call("check", drive, name));
    if (const auto cause = fault_for(Op::kCheck, drive, name))
        return failed<DeviceAnswer>(*cause);
    const std::optional<File> found = file(drive, name);
    if (!found)
        return failed<DeviceAnswer>(FailureCause::kNotFound, {true, QByteArrayLiteral("ANG")});
    return {true, {true, "AFV" + listing_line(*found)}, {}};
}

DeviceResult<DeviceAnswer> FakeDevice::remove(const QByteArray& drive, const QByteArray& name) {
    calls_.append(call("remove", drive, name));
    if (const auto cause = fault_for(Op::kRemove, drive, name))
        return failed<DeviceAnswer>(*cause);
    const qsizetype at = index_of(drive, name);
    if (at < 0)
        return failed<DeviceAnswer>(FailureCause::kRefused, {true, QByteArrayLiteral("DER")});
    files_.removeAt(at);
    return {true, {true, QByteArrayLiteral("AEX")}, {}};
}

DeviceStatus FakeDevice::fetch(const QByteArray& drive, const QByteArray& name,
                               const QString& local_path) {
    calls_.append(call("fetch", drive, name));
    if (const auto cause = fault_for(Op::kFetch, drive, name))
        return failed<Done>(*cause);
    const std::optional<File> found = file(drive, name);
    if (!found)
        return failed<Done>(FailureCause::kNotFound);
    // Opening truncates an existing local file, so this waits until the faults and the lookup are
    // past.
    QFile out(local_path);
    if (!out.open(QIODevice::WriteOnly) || out.write(found->contents) != found->contents.size())
        return failed<Done>(FailureCause::kFileError);
    if (progress_ != nullptr) {
        qint32 bytes = monitor_bytes(found->contents.size());
        progress_->update_monitor(MonitorMode::kReceiveProgress, bytes, 0, 0, 0);
    }
    return {true, {}, {}};
}

// Takes the device name from the local one, so out/report.txt is stored as REPORT.TXT. The call is
// recorded by send_as alone, once per transfer.
DeviceStatus FakeDevice::send(const QString& local_path, const QByteArray& drive) {
    return send_as(local_path, drive, QFileInfo(local_path).fileName().toUpper().toLatin1());
}

DeviceStatus FakeDevice::send_as(const QString& local_path, const QByteArray& drive,
                                 const QByteArray& name) {
    calls_.append(call("send", drive, name));
    if (const auto cause = fault_for(Op::kSend, drive, name))
        return failed<Done>(*cause);
    QFile in(local_path);
    if (!in.open(QIODevice::ReadOnly))
        return failed<Done>(FailureCause::kFileError);
    File sent{drive, name, in.readAll()};
    if (progress_ != nullptr) {
        qint32 bytes = monitor_bytes(sent.contents.size());
        progress_->update_monitor(MonitorMode::kSendProgress, bytes, 0, 0, 0);
    }
    // An existing file is replaced whole at its old position, which keeps the listing order; a new
    // one goes to the end.
    const qsizetype at = index_of(drive, name);
    if (at < 0)
        files_.append(std::move(sent));
    else
        files_[at] = std::move(sent);
    return {true, {}, {}};
}

DeviceResult<QByteArray> FakeDevice::command(DeviceCommand command) {
    calls_.append(QString::fromLatin1(command_name(command)));
    // Faults for commands are matched by the command's name, with no drive. Without a fault, every
    // command gets the same prepared answer.
    if (const auto cause = fault_for(Op::kCommand, command_name(command), {}))
        return failed<QByteArray>(*cause);
    return {true, command_answer_, {}};
}

} // namespace korinte::testing
