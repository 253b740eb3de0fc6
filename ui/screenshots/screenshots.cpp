// Takes the pictures of the main, environment, bench and monitor panels for the documentation:
// the real window on the real platform services, grabbed from the screen it is shown on.
// Usage: korinte-screenshots <output folder>   (run under Xvfb, e.g. xvfb-run)

#include "platform/app_folders.h"
#include "platform/folder_port_setup.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_one_shot_timer.h"
#include "platform/qt_serial_port.h"
#include "platform/system_clock.h"
#include "platform_widgets/widget_dialogs.h"
#include "ui/frm_tevo.h"
#include "ui/screenshots/grab_widget.h"
#include "ui/translations.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <cstdio>

namespace {

// The panel is switched first, so that the wait inside grab_widget gives it time to be painted.
// False means that the picture could not be written.
bool grab(korinte::frm_tevo& window, const QString& panel, const QString& file) {
    window.show_panel(panel);
    return korinte::screenshots::grab_widget(window, file);
}

} // namespace

// Returns 0 when all four pictures were written, 1 when one of them failed, and 2 for a wrong
// call.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: korinte-screenshots <output folder>\n");
        return 2;
    }
    korinte::install_japanese_translations(app);
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    QDir().mkpath(out);

    // The window works with the folders located here, not with temporary ones, so what they hold
    // can show in the pictures.
    const korinte::AppFolders folders = korinte::locate_app_folders();
    korinte::QtEventPump pump;
    korinte::QtSerialPort port(pump, folders.settings_folder);
    korinte::QtOneShotTimer tim_out;
    korinte::SystemClock clock;
    korinte::WidgetDialogs dialogs(nullptr, QString::fromUtf8(korinte::kProgramTitle));
    korinte::FolderPortSetup port_setup(folders.settings_folder);
    // The window is built last and so destroyed first, while the port, pump, clock, timer and
    // dialogs it was given still exist.
    korinte::frm_tevo window(korinte::WindowServices{port, pump, clock, tim_out, dialogs,
                                                     folders.settings_folder,
                                                     folders.working_folder},
                             port_setup);

    bool ok = grab(window, QStringLiteral("MAIN"), out + QStringLiteral("main.png"));
    // Each later grab stands before "&& ok": one failed picture does not keep the others from
    // being taken, but it still decides the exit code.
    ok = grab(window, QStringLiteral("ENV"), out + QStringLiteral("env.png")) && ok;

    korinte::BenchPanel* bench = window.bench_panel();
    // The listing is fed straight to the view, without asking a device. The names are padded to
    // keep the columns in line, and the half-width kana need fromUtf8 because these are plain char
    // strings.
    for (const char* line : {"GAME    .BAS      2048", "MEMO    .BAS       512",
                             "ﾒﾓﾁｮｳ   .BAS      1536", "TOOLS   .BAS      7680"})
        window.pclink_view().add_file_list_line({QString::fromUtf8(line), {}});
    // Rows count from 0, so this is the second one. It must come after the lines are added, since
    // item() gives null for a row that does not exist.
    bench->lst_file()->item(1)->setSelected(true);
    window.pclink_view().set_response(QStringLiteral("取得完了"));
    ok = grab(window, QStringLiteral("BENCH"), out + QStringLiteral("bench.png")) && ok;

    korinte::MonitorPanel* mon = window.monitor_panel();
    mon->lbl_file_name()->setText(QStringLiteral("送信ファイル名：/home/user/GAME.BAS"));
    qint32 bytes = 0;
    // The monitor is driven by hand to look like a transfer under way: a start at 0 bytes, then
    // progress at 2048 and 4096, short of the 11264 given at the start. The start has to come
    // first, as it does in a real transfer.
    window.monitor_view().update_monitor(korinte::MonitorMode::kSendStart, bytes, 11264, 0, 3);
    bytes = 2048;
    window.monitor_view().update_monitor(korinte::MonitorMode::kSendProgress, bytes, 0, 1, 0);
    bytes = 4096;
    window.monitor_view().update_monitor(korinte::MonitorMode::kSendProgress, bytes, 0, 1, 0);
    // No transfer is running to light the lamp, so it is switched on by hand just before the grab.
    window.link_view().set_send_lamp(true);
    ok = grab(window, QStringLiteral("MON"), out + QStringLiteral("monitor.png")) && ok;
    return ok ? 0 : 1;
}
