#pragma once

#include "pclink/device_operations.h"
#include "pclink/pclink_view.h"

namespace korinte {

class MonitorView;
class SerialChannel;

// The device as the PC link reaches it over one serial channel. The exchange's answers show
// on shown as they arrive (the bench's response display and file list) when a front end has
// such a display; without one they go nowhere.
class PcLinkDevice : public DeviceOperations {
public:
    PcLinkDevice(SerialChannel& channel, MonitorView& progress, PcLinkView* shown = nullptr);

    DeviceStatus open() override;
    DeviceResult<QList<ListedFile>> list(const QByteArray& drive, const QByteArray& pattern,
                                         const QString& response_path) override;
    DeviceResult<DeviceAnswer> check(const QByteArray& drive, const QByteArray& name) override;
    DeviceResult<DeviceAnswer> remove(const QByteArray& drive, const QByteArray& name) override;
    DeviceStatus fetch(const QByteArray& drive, const QByteArray& name,
                       const QString& local_path) override;
    DeviceStatus send(const QString& local_path, const QByteArray& drive) override;
    DeviceStatus send_as(const QString& local_path, const QByteArray& drive,
                         const QByteArray& device_name) override;
    DeviceResult<QByteArray> command(DeviceCommand command) override;

private:
    class Unshown : public PcLinkView {
    public:
        void show_response(const BenchResponse&) override {}
        void clear_file_list() override {}
        void add_file_list_line(const FileListEntry&) override {}
        void add_not_found_line() override {}
    };

    SerialChannel& channel_;
    MonitorView& progress_;
    Unshown unshown_;
    PcLinkView& shown_;
};

} // namespace korinte
