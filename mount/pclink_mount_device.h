#pragma once

#include "link/monitor_view.h"
#include "mount/mount_device.h"
#include "pclink/pclink_view.h"

namespace korinte {
class SerialChannel;
}

namespace korinte::mount {

// The mount shows no bench and no monitor: what the operations show goes nowhere.
class UnseenViews : public PcLinkView, public MonitorView {
public:
    void set_response(const QString&) override {}
    void clear_file_list() override {}
    void add_file_list_line(const FileListEntry&) override {}
    void update_monitor(MonitorMode, qint32&, qint32, qint32, qint16) override {}
    void compute_rate(qint32, qint32, qint32) override {}
};

// The mount's device on the PC-link operations of one channel.
class PcLinkMountDevice : public MountDevice {
public:
    PcLinkMountDevice(SerialChannel& channel, QString response_path);

    Failure open() override;
    Failure list(const QByteArray& drive, QList<ListedFile>& files) override;
    Failure fetch(const QByteArray& drive, const QByteArray& name,
                  const QString& local_path) override;
    Failure send(const QByteArray& drive, const QString& local_path) override;
    Failure remove(const QByteArray& drive, const QByteArray& name) override;

private:
    Failure outcome(bool ok);
    SerialChannel& channel_;
    QString response_path_;
    UnseenViews views_;
};

} // namespace korinte::mount
