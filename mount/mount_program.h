#pragma once

#include "mount/device_folder.h"
#include "mount/failure_words.h"
#include "mount/file_cache.h"
#include "mount/fuse_mount.h"
#include "mount/mount_options.h"
#include "platform/platform_services.h"
#include "services/dialogs.h"
#include "session/session.h"

#include <QTimer>
#include <functional>
#include <memory>

namespace korinte::mount {

// How often the mount looks for a device that went away.
inline constexpr int kRetryIntervalMs = 2'000;

// The mount has no one to ask: what the link would show in a dialog goes to its messages.
class MessageDialogs : public Dialogs {
public:
    explicit MessageDialogs(std::function<void(const QString&)> tell) : tell_(std::move(tell)) {}
    void message(const QString& text, const QString&) override { tell_(text); }
    bool confirm(const QString&, const QString&) override { return false; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> open_file(const OpenFileRequest&) override { return std::nullopt; }

private:
    std::function<void(const QString&)> tell_;
};

// The mount shows no monitor: the transfers' progress goes nowhere.
class UnseenProgress : public MonitorView {
public:
    void update_monitor(MonitorMode, qint32&, qint32, qint32, qint16) override {}
    void compute_rate(qint32, qint32, qint32) override {}
};

class SilentLinkView : public LinkView {
public:
    void set_send_lamp(bool) override {}
    void set_receive_lamp(bool) override {}
    void append_log(const QString&) override {}
    void show_block_no(const QString&) override {}
};

// One run of korinte-mount: the session on the port, the device folder over it, and its FUSE
// mount, until the mount ends.
class MountProgram {
public:
    MountProgram(MountOptions options, QString settings_folder, QString working_folder,
                 std::function<void(const QString&)> tell);
    ~MountProgram();
    MountProgram(const MountProgram&) = delete;
    MountProgram& operator=(const MountProgram&) = delete;

    // Checks the mount point, looks for the device and mounts; false (with a message) when
    // the mount could not be made.
    bool start();
    // Ends the mount (a stop signal): a running exchange is cancelled first.
    void stop();
    // Called when the mount has ended, from outside or by stop().
    void set_ended_hook(std::function<void()> hook) { ended_ = std::move(hook); }

private:
    QString port_name() const;

    MountOptions options_;
    std::function<void(const QString&)> tell_;
    PlatformServices platform_;
    MessageDialogs dialogs_;
    FailureTold failure_told_{dialogs_};
    SilentLinkView link_view_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<FileCache> cache_;
    UnseenProgress progress_;
    std::unique_ptr<DeviceFolder> folder_;
    std::unique_ptr<FuseMount> fuse_;
    QTimer retry_;
    std::function<void()> ended_;
};

} // namespace korinte::mount
