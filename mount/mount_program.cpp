/*
 * Brings up one mount in stages: the folder check, the settings, the session, the cache, the
 * device folder and at last FUSE. Each stage is built over the earlier ones, so start() keeps this
 * order and the destructor begins with the mount. A device that does not answer is no error: the
 * folder is put in its away state and a timer probes it until it answers. Messages go through
 * tell_, which makes the text printable first.
 */
#include "mount/mount_program.h"

#include "mount/mount_point.h"
#include "pclink/device_names.h"
#include "session/selection_lists.h"

#include <QDir>
#include <QFileInfo>

namespace korinte::mount {

MountProgram::MountProgram(MountOptions options, QString settings_folder, QString working_folder,
                           std::function<void(const QString&)> tell)
    // Every message carries text from outside (the mount point, a port's link, the system's own
    // reasons): none of it reaches the terminal with a control character in it.
    : options_(std::move(options)),
      tell_([tell = std::move(tell)](const QString& text) { tell(printable_text(text)); }),
      platform_(settings_folder, working_folder), dialogs_([](const QString&) {}) {
    retry_.setInterval(kRetryIntervalMs);
}

MountProgram::~MountProgram() {
    // The mount goes before the port closes, so it is gone when the channel shuts. session_ is
    // still null when start() refused the mount point or never ran.
    fuse_.reset();
    if (session_)
        session_->channel().close_port();
}

QString MountProgram::port_name() const {
    if (!options_.device_path.isEmpty())
        return options_.device_path;
    // Without a device path this reads the session's settings, so start() must have made the
    // session. PORT counts from zero: 2 gives COM3.
    return QStringLiteral("COM%1").arg(session_->settings().PORT + 1);
}

bool MountProgram::start() {
    const QString point = QFileInfo(options_.mount_point).absoluteFilePath();
    if (const QString problem = mount_point_problem(point); !problem.isEmpty()) {
        tell_(QStringLiteral("%1: %2").arg(options_.mount_point, problem));
        return false;
    }

    if (!options_.device_path.isEmpty())
        platform_.serial_port.set_fixed_device(options_.device_path);
    session_ = std::make_unique<Session>(session_services(platform_.services(), dialogs_),
                                         link_view_, failure_told_, SettingsAccess::ReadOnly);
    if (auto failed = session_->load_settings())
        tell_(QStringLiteral("cannot read the settings file %1: %2; using the defaults")
                  .arg(failed->path, failed->reason));
    Settings& settings = session_->settings();
    // The options are applied after load_settings() so that they win over the stored values. Port
    // number 3 is stored as 2.
    if (options_.port_number)
        settings.PORT = static_cast<qint16>(*options_.port_number - 1);
    if (options_.speed_index)
        settings.SPEED = static_cast<qint16>(*options_.speed_index);
    settings.TYPE = 0; // the PC link runs over the cable

    cache_ = std::make_unique<FileCache>(FileCache::default_folder());
    QString why;
    if (!cache_->prepare(why)) {
        tell_(why);
        return false;
    }
    session_->attach_device(progress_);
    SerialChannel& channel = session_->channel();
    // The lambda holds a reference to the session's channel, so session_ must outlive folder_; the
    // order of the members in the class sees to that.
    folder_ = std::make_unique<DeviceFolder>(
        session_->device(), [&channel] { return channel.is_open() && !channel.port_lost(); },
        session_->paths().response_path, *cache_, drive_entries(), options_.read_only);
    folder_->set_away_hook([this] {
        tell_(QStringLiteral("the device on %1 does not answer; trying again every %2 seconds")
                  .arg(port_name())
                  .arg(kRetryIntervalMs / 1000));
        retry_.start();
    });
    // The connection has no context object, but it ends with retry_, itself a member, so the
    // captured this stays valid.
    QObject::connect(&retry_, &QTimer::timeout, [this] {
        folder_->probe();
        // One probe is made per tick, and the timer runs on until the folder is no longer away.
        if (!folder_->away()) {
            retry_.stop();
            tell_(QStringLiteral("the device on %1 answers again").arg(port_name()));
        }
    });

    if (!folder_->survey()) {
        const QString cause = failure_words(session_->channel().failure());
        tell_(QStringLiteral("the device on %1 does not answer%2; mounting, and trying again "
                             "every %3 seconds")
                  .arg(port_name(), cause.isEmpty()
                                        ? QString()
                                        : QStringLiteral(" (") + cause + QLatin1Char(')'))
                  .arg(kRetryIntervalMs / 1000));
        folder_->start_away();
        retry_.start();
    }

    fuse_ = std::make_unique<FuseMount>(*folder_);
    // ended_ is looked up when the mount ends, not now, so set_ended_hook() may also be called
    // after start().
    fuse_->set_ended_hook([this] {
        if (ended_)
            ended_();
    });
    if (!fuse_->mount(point, options_.read_only, why)) {
        tell_(QStringLiteral("%1: %2").arg(options_.mount_point, why));
        return false;
    }
    return true;
}

void MountProgram::stop() {
    // The session is abandoned before anything else so that a running exchange does not hold up
    // the end. The FUSE mount is not touched here; the destructor takes it down.
    if (session_)
        session_->abandon();
    retry_.stop();
    if (ended_)
        ended_();
}

} // namespace korinte::mount
