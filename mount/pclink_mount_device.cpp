/*
 * Carries out the mount's file requests as PC-link operations on one serial channel and reports
 * each as a Failure, where the cause kNone means success. The link names its transfers from the
 * other side: fetch() runs upload_file() and send() runs download_file(). Each operation resets
 * the link flags first, so that it does not start with those of the exchange before it.
 */
#include "mount/pclink_mount_device.h"

#include "link/serial_channel.h"
#include "pclink/download.h"
#include "pclink/file_commands.h"
#include "pclink/upload.h"

namespace korinte::mount {

PcLinkMountDevice::PcLinkMountDevice(SerialChannel& channel, QString response_path)
    : channel_(channel), response_path_(std::move(response_path)) {}

Failure PcLinkMountDevice::outcome(bool ok) {
    if (ok)
        return {};
    Failure why = channel_.failure();
    // A failure without a recorded cause would read as success to the caller, so it becomes a
    // refusal.
    if (why.cause == FailureCause::kNone)
        why.cause = FailureCause::kRefused;
    return why;
}

Failure PcLinkMountDevice::open() {
    // A port that is open but lost falls through and is set up again.
    if (channel_.is_open() && !channel_.port_lost())
        return {};
    channel_.reset_link_flags();
    if (!channel_.init_port(0))
        return {FailureCause::kPortFailed, channel_.failure().text};
    // Bytes left from before would otherwise be read as the start of the first answer.
    channel_.discard_input();
    return {};
}

Failure PcLinkMountDevice::list(const QByteArray& drive, QList<ListedFile>& files) {
    channel_.reset_link_flags();
    DeviceResult<QList<ListedFile>> listed =
        list_files(channel_, views_, views_, response_path_, drive, QByteArrayLiteral("*.*"));
    // The operation's own cause comes first; the channel is asked only when it gave none. files is
    // left as it was on failure.
    if (!listed.ok)
        return listed.failure.cause == FailureCause::kNone ? outcome(false) : listed.failure;
    files = std::move(listed.value);
    return {};
}

Failure PcLinkMountDevice::fetch(const QByteArray& drive, const QByteArray& name,
                                 const QString& local_path) {
    channel_.reset_link_flags();
    return outcome(upload_file(channel_, views_, views_, drive, name, local_path));
}

Failure PcLinkMountDevice::send(const QByteArray& drive, const QString& local_path) {
    channel_.reset_link_flags();
    const bool ok = download_file(channel_, views_, views_, local_path, drive);
    // Worked out before open(), which resets the link flags and can meet a port failure of its
    // own.
    const Failure why = outcome(ok);
    // The send closes the port after it; the mount holds it, and its lock, all the time.
    if (why.cause != FailureCause::kPortFailed)
        open();
    return why;
}

Failure PcLinkMountDevice::remove(const QByteArray& drive, const QByteArray& name) {
    channel_.reset_link_flags();
    const DeviceResult<DeviceAnswer> deleted = delete_file(channel_, views_, views_, drive, name);
    if (!deleted.ok)
        return deleted.failure.cause == FailureCause::kNone ? outcome(false) : deleted.failure;
    return {};
}

} // namespace korinte::mount
