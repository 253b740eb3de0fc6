#include "platform/app_folders.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_one_shot_timer.h"
#include "platform/qt_serial_port.h"
#include "platform/system_clock.h"
#include "platform/widget_dialogs.h"
#include "ui/frm_tevo.h"
#include "ui/translations.h"
#include "ui/window_views.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korinte"));
    korinte::install_japanese_translations(app);

    const QString title = QString::fromUtf8(korinte::kProgramTitle);
    const korinte::AppFolders folders = korinte::locate_app_folders();
    // Without its folders the program still starts; the settings message then names the file.
    if (!folders.error.isEmpty())
        QMessageBox::warning(nullptr, title,
                             QStringLiteral("フォルダを作成できません。\n") + folders.error);

    korinte::QtEventPump pump;
    korinte::QtSerialPort port(pump, folders.settings_folder);
    korinte::QtOneShotTimer tim_out;
    korinte::SystemClock clock;
    korinte::WidgetDialogs dialogs(nullptr, title);
    korinte::frm_tevo window(korinte::WindowServices{
        port, pump, clock, tim_out, dialogs, folders.settings_folder, folders.working_folder});
    korinte::BenchCommands commands(window);
    return QApplication::exec();
}
