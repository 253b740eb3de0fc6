// korinte-mount: the organiser's drives as a folder.
#include "mount/mount_options.h"
#include "mount/mount_program.h"
#include "mount/stop_signals.h"
#include "platform/app_folders.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

void write_to(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

void tell(const QString& text) {
    write_to(stderr, QStringLiteral("korinte-mount: ") + text + QLatin1Char('\n'));
}

// Without -f the program goes on in a child of its own session; the parent waits for the mount
// and exits with 0 once it stands, or with the child's failure. Done before Qt starts any
// thread.
int background_pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child > 0) {
        ::close(fds[1]);
        char status = 1;
        if (::read(fds[0], &status, 1) != 1)
            status = 1;
        ::_exit(status);
    }
    ::close(fds[0]);
    ::setsid();
    return fds[1];
}

void report_to_parent(int fd, char status) {
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(fd, &status, 1);
    ::close(fd);
    if (status != 0)
        return;
    // The parent has gone; what the mount has to say goes nowhere, as with any daemon.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
}

bool wants_foreground(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "-f" || a == "-h" || a == "--help" || a == "--version")
            return true;
        if (a == "--")
            break;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const int parent = wants_foreground(argc, argv) ? -1 : background_pipe();

    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("korinte.*.info=false\nkorinte.*.debug=false"));
    // The port's lock file names the program holding it.
    QCoreApplication::setApplicationName(QStringLiteral("korinte-mount"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORINTE_VERSION));

    const korinte::mount::MountParse parsed =
        korinte::mount::parse_mount_arguments(QCoreApplication::arguments());
    if (!parsed.options) {
        write_to(parsed.exit_code == 0 ? stdout : stderr, parsed.text);
        report_to_parent(parent, static_cast<char>(parsed.exit_code));
        return parsed.exit_code;
    }

    const korinte::AppFolders folders = korinte::locate_app_folders();
    if (!folders.error.isEmpty())
        tell(folders.error);
    korinte::mount::MountProgram program(*parsed.options, folders.settings_folder,
                                         folders.working_folder, tell);
    program.set_ended_hook([] { QCoreApplication::quit(); });
    korinte::mount::StopSignals stops([&program] { program.stop(); });
    if (!program.start()) {
        report_to_parent(parent, 1);
        return 1;
    }
    report_to_parent(parent, 0);
    return QCoreApplication::exec();
}
