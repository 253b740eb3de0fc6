#include "pclink/pclink_device.h"

#include "link/serial_channel.h"
#include "pclink/command_exchange.h"
#include "pclink/download.h"
#include "pclink/file_commands.h"
#include "pclink/upload.h"

namespace korinte {

PcLinkDevice::PcLinkDevice(SerialChannel& channel, MonitorView& progress, PcLinkView* shown)
    : channel_(channel), progress_(progress), shown_(shown != nullptr ? *shown : unshown_) {}

DeviceStatus PcLinkDevice::open() {
    channel_.reset_link_flags();
    if (!channel_.init_port(0))
        return device_status(false, channel_.failure());
    channel_.discard_input();
    return device_status(true, {});
}

DeviceResult<QList<ListedFile>> PcLinkDevice::list(const QByteArray& drive,
                                                   const QByteArray& pattern,
                                                   const QString& response_path) {
    return list_files(channel_, shown_, progress_, response_path, drive, pattern);
}

DeviceResult<DeviceAnswer> PcLinkDevice::check(const QByteArray& drive, const QByteArray& name) {
    return check_file(channel_, shown_, progress_, drive, name);
}

DeviceResult<DeviceAnswer> PcLinkDevice::remove(const QByteArray& drive, const QByteArray& name) {
    return delete_file(channel_, shown_, progress_, drive, name);
}

DeviceStatus PcLinkDevice::fetch(const QByteArray& drive, const QByteArray& name,
                                 const QString& local_path) {
    const bool ok = upload_file(channel_, shown_, progress_, drive, name, local_path);
    return device_status(ok, channel_.failure());
}

DeviceStatus PcLinkDevice::send(const QString& local_path, const QByteArray& drive) {
    const bool ok = download_file(channel_, shown_, progress_, local_path, drive);
    return device_status(ok, channel_.failure());
}

DeviceStatus PcLinkDevice::send_as(const QString& local_path, const QByteArray& drive,
                                   const QByteArray& device_name) {
    const bool ok = download_file(channel_, shown_, progress_, local_path, drive, device_name);
    return device_status(ok, channel_.failure());
}

DeviceResult<QByteArray> PcLinkDevice::command(DeviceCommand command) {
    channel_.start_failure_record();
    QByteArray answer;
    const bool ok = send_command(channel_, shown_, command_packet(command), answer);
    return {ok, std::move(answer), ok ? Failure{} : channel_.failure()};
}

} // namespace korinte
