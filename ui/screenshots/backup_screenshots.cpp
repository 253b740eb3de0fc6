// Takes the pictures of a whole-device backup for the documentation: the real window backs up the
// sample device (the virtual device, in virtual time, on the 19200 bit/s cable), grabbed while the
// backup runs, then the backup folder it made in a folder view.
// Usage: korinte-backup-screenshots <output folder>   (run under Xvfb, e.g. xvfb-run)

#include "platform/folder_port_setup.h"
#include "sim/core/device_files.h"
#include "sim/core/virtual_device.h"
#include "tests/sim/device_on_fake_port.h"
#include "tests/support/virtual_world.h"
#include "ui/frm_tevo.h"
#include "ui/screenshots/grab_widget.h"
#include "ui/translations.h"
#include "ui/window_views.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <cstdio>

// Returns 0 when both pictures were written, 1 when the device, the backup or a picture failed,
// and 2 for a wrong call.
int main(int argc, char** argv) {
    using namespace korinte;
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: korinte-backup-screenshots <output folder>\n");
        return 2;
    }
    install_japanese_translations(app);
    // The path is made absolute and ends in a slash, so the picture names can simply be appended.
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    QDir().mkpath(out);
    // Settings and backups go to a temporary folder that is deleted at the end. The run therefore
    // starts without earlier backups, which the check for exactly one backup folder relies on.
    QTemporaryDir temp;
    const QString settings_folder = temp.filePath(QStringLiteral("config/"));
    const QString working_folder = temp.filePath(QStringLiteral("korinte/"));
    QDir().mkpath(settings_folder);
    QDir().mkpath(working_folder);

    QString error;
    std::optional<sim::DeviceFiles> files =
        sim::DeviceFiles::load(QStringLiteral(KORINTE_SAMPLE_DEVICE), false, &error);
    if (!files) {
        std::fprintf(stderr, "cannot load the sample device: %s\n", qPrintable(error));
        return 1;
    }
    // The order of these locals matters: they are destroyed in reverse, so the window goes before
    // the world whose services it was given.
    testing::VirtualWorld world;
    sim::VirtualDevice device(std::move(*files));
    testing::DeviceOnFakePort host(world, device);
    host.set_line_rate({19200, 10});

    FolderPortSetup port_setup(settings_folder);
    frm_tevo window(WindowServices{world.port, world.pump, world.clock, world.timer, world.dialogs,
                                   settings_folder, working_folder},
                    port_setup);
    // Declared after the window, because its destructor still uses the window to detach the views.
    BenchCommands commands(window);
    window.settings().SPEED = 6;
    window.show();
    window.show_panel(QStringLiteral("BENCH"));

    // The picture is taken in the middle of the seventh file, FM0:PHOTO.DAT.
    bool ok = false;
    // Set before the grab, not after it: grab_widget runs the event loop while it waits, and a
    // pump during that wait must not start a second grab.
    bool taken = false;
    MonitorPanel* monitor = window.monitor_panel();
    // The hook watches the monitor's own labels to find the moment. File 7 at 1499 bytes is too
    // early and at 1500 it is taken; a blank size reads as 0 and does not trigger it.
    world.pump.on_pump = [&] {
        if (taken || monitor->lbl_send_num()->text().trimmed() != QLatin1String("7") ||
            monitor->lbl_send_size()->text().trimmed().toLongLong() < 1500)
            return;
        taken = true;
        ok = screenshots::grab_widget(window, out + QStringLiteral("backup.png"));
    };
    // The backup runs inside this click, with the hook called as it pumps. The code below counts
    // on the backup being over when the click returns.
    window.bench_panel()->cmd_cmd(CommandButton::kFullBackup)->click();
    // The hook refers to local variables and has done its work, so it is removed before the views
    // below run the event loop.
    world.pump.on_pump = nullptr;
    ok = ok && taken;

    const QStringList backups = QDir(working_folder + QStringLiteral("backup"))
                                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The folder view shows one backup, and first() below needs a list that is not empty.
    if (backups.size() != 1) {
        std::fprintf(stderr, "no backup folder was made\n");
        return 1;
    }
    const QString folder = working_folder + QStringLiteral("backup/") + backups.first();
    QFileSystemModel model;
    model.setRootPath(folder);
    QTreeView view;
    view.setModel(&model);
    view.setRootIndex(model.index(folder));
    view.setWindowTitle(QStringLiteral("backup/") + backups.first());
    view.resize(640, 420);
    view.header()->resizeSection(0, 260);
    view.show();
    // The model reads folders in the background and reports through the event loop; this wait
    // gives it time to fill in the drive folders before they are expanded.
    QTest::qWait(500);
    for (const QString& drive : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        view.expand(model.index(folder + QLatin1Char('/') + drive));
    // The grab stands before "&& ok", so the second picture is taken even if the first one failed,
    // while the failure still reaches the exit code.
    ok = screenshots::grab_widget(view, out + QStringLiteral("backup-folder.png")) && ok;
    return ok ? 0 : 1;
}
