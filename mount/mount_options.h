#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace korinte::mount {

// What korinte-mount was asked to do.
struct MountOptions {
    QString mount_point;
    std::optional<int> port_number; // 1 to 8
    QString device_path;            // a device file given instead of a COM port
    std::optional<int> speed_index; // 0 (300) to 6 (19200)
    bool read_only = false;
    bool foreground = false;
};

// The options, or the text to show and the exit status (0 for --help and --version).
struct MountParse {
    std::optional<MountOptions> options;
    QString text;
    int exit_code = 0;
};

MountParse parse_mount_arguments(const QStringList& arguments);

} // namespace korinte::mount
