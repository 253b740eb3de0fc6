#include "app/command_line.h"
#include "platform/app_folders.h"
#include "platform/platform_services.h"
#include "platform/support_log.h"
#include "platform_widgets/widget_dialogs.h"
#include "ui/frm_tevo.h"
#include "ui/translations.h"
#include "ui/window_views.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

#ifndef KORINTE_APP_ID
#define KORINTE_APP_ID "korinte"
#endif

namespace {

int print_and_end(const korinte::CommandLine& command_line) {
    std::fprintf(command_line.exit_code == 0 ? stdout : stderr, "%s\n",
                 qPrintable(command_line.text));
    return command_line.exit_code;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("korinte"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORINTE_VERSION));
    // --help and --version answer without a display, so they are read before the window's
    // application object exists; that object then takes Qt's own options (-platform, -style)
    // away before the rest of the command line is checked.
    {
        const QCoreApplication probe(argc, argv);
        const korinte::CommandLine early = korinte::parse_command_line(probe.arguments());
        if (!early.start_window && early.exit_code == 0)
            return print_and_end(early);
    }
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(KORINTE_APP_ID));
    if (const korinte::CommandLine command_line =
            korinte::parse_command_line(QApplication::arguments());
        !command_line.start_window)
        return print_and_end(command_line);
    korinte::install_japanese_translations(app);

    const QString title = QString::fromUtf8(korinte::kProgramTitle);
    const korinte::AppFolders folders = korinte::locate_app_folders();
    // Without its folders the program still starts; the settings message then names the file.
    if (!folders.error.isEmpty())
        QMessageBox::warning(nullptr, title,
                             QStringLiteral("フォルダを作成できません。\n") + folders.error);

    // The wire log goes to the support log file whenever it is on: by the environment panel's
    // switch, or by QT_LOGGING_RULES.
    korinte::SupportLog support_log(korinte::SupportLog::default_folder());
    support_log.capture_wire_messages();
    if (korinte::SupportLog::stored_switch(folders.settings_folder))
        korinte::SupportLog::set_wire_logging(true);

    korinte::PlatformServices platform(folders.settings_folder, folders.working_folder);
    korinte::WidgetDialogs dialogs(nullptr, title);
    korinte::frm_tevo window(korinte::session_services(platform.services(), dialogs),
                             platform.port_setup);
    korinte::BenchCommands commands(window);
    return QApplication::exec();
}
