/*
 * Opens the main window on a prepared settings folder and checks what the user first meets: the
 * filled lists, the restored settings, the first panel and the ways out of it. The settings file
 * is read while the window opens, so a test writes it, or redirects its folder, before calling
 * open_window. Stored numbers are positions in the lists, which is why the checks compare them
 * with the texts shown. Dialogs, port and program end are recorded by the fixture and inspected
 * afterwards.
 */
#include "session/selection_lists.h"
#include "tests/ui/window_fixture.h"
#include "ui/twips.h"

#include <QAccessible>
#include <QTest>

namespace korinte::testing {
namespace {

using StartupTest = WindowTest;

TEST_F(StartupTest, FillsTheFiveListsAndShowsTheMainPanel) {
    frm_tevo& w = open_window();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Advanced Korinte for windows Beta 5"));
    EXPECT_FALSE(w.windowIcon().isNull());

    EnvPanel* env = w.env_panel();
    EXPECT_EQ(items_of(env->cmb_type()),
              (QStringList{QStringLiteral("ｵﾌﾟｼｮﾝﾎﾟｰﾄ15"), QStringLiteral("光通信")}));
    EXPECT_EQ(items_of(env->cmb_port()),
              (QStringList{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}));
    EXPECT_EQ(items_of(env->cmb_speed()),
              (QStringList{"300", "600", "1200", "2400", "4800", "9600", "19200"}));
    EXPECT_FALSE(env->cmb_type()->isEditable());
    EXPECT_FALSE(env->cmb_port()->isEditable());
    EXPECT_FALSE(env->cmb_speed()->isEditable());

    BenchPanel* bench = w.bench_panel();
    const QStringList drives = items_of(bench->cmb_drive());
    // Ends the test on a wrong count, since fixed positions are read next. The entries at 3, 4 and
    // 12 mark where one group of drive names gives way to another.
    ASSERT_EQ(drives.size(), 21);
    EXPECT_EQ(drives.first(), QStringLiteral("S1:"));
    EXPECT_EQ(drives[3], QStringLiteral("S7:"));
    EXPECT_EQ(drives[4], QStringLiteral("FM0:"));
    EXPECT_EQ(drives[12], QStringLiteral("F0:"));
    EXPECT_EQ(drives.last(), QStringLiteral("FM9:"));
    EXPECT_EQ(bench->cmb_drive()->currentText(), QStringLiteral("S1:"));
    EXPECT_EQ(items_of(bench->cmb_file()),
              (QStringList{"*.BA*", "*.BOX", "*.CHE", "*.GIF", "*.JPG", "*.LOG", "*.WAV", "*.*"}));
    // The preselected pattern is the last entry, not the first, so a new bench lists files of
    // every kind.
    EXPECT_EQ(bench->cmb_file()->currentText(), QStringLiteral("*.*"));
    EXPECT_TRUE(bench->cmb_drive()->isEditable());
    EXPECT_TRUE(bench->cmb_file()->isEditable());

    EXPECT_EQ(visible_panels(), QStringList{"MAIN"});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.size(), twips_size(6615, 4635));
    EXPECT_EQ(w.env_panel()->lbl_comments()->text(), env_help_text());
    // An ordinary start must not raise a dialog.
    EXPECT_TRUE(world.dialogs.shown.isEmpty());
}

TEST_F(StartupTest, FirstStartCreatesTheSettingsFileWithDefaults) {
    // Makes sure the file found later was created by this start.
    ASSERT_FALSE(QFile::exists(settings_path()));
    frm_tevo& w = open_window();
    // Compared byte for byte, including the two spaces before each number and the CR LF endings.
    // Speed 5 is the sixth entry counted from 300, which gives the 9600 checked below.
    EXPECT_EQ(read_file(settings_path()),
              QByteArray("TYPE =  0\r\nPORT =  0\r\nSPEED =  5\r\nIR =  0\r\n"));
    EXPECT_EQ(w.env_panel()->cmb_type()->currentText(), QStringLiteral("ｵﾌﾟｼｮﾝﾎﾟｰﾄ15"));
    EXPECT_EQ(w.env_panel()->cmb_port()->currentText(), QStringLiteral("COM1"));
    EXPECT_EQ(w.env_panel()->cmb_speed()->currentText(), QStringLiteral("9600"));
    EXPECT_FALSE(w.env_panel()->cmb_speed()->isHidden());
    EXPECT_TRUE(w.env_panel()->lbl_opt()->isHidden());
}

TEST_F(StartupTest, InfraredSettingHidesTheSpeedListButKeepsTheStoredSpeed) {
    // Positions count from 0: port 2 is COM3 and speed 3 is 2400. The single space before each
    // number must be accepted, although the program itself writes two.
    write_file(settings_path(), "TYPE = 1\r\nPORT = 2\r\nSPEED = 3\r\nIR = 7\r\n");
    frm_tevo& w = open_window();
    EXPECT_EQ(w.settings(), (Settings{1, 2, 3, 7}));
    EXPECT_EQ(w.env_panel()->cmb_type()->currentText(), QStringLiteral("光通信"));
    EXPECT_EQ(w.env_panel()->cmb_port()->currentText(), QStringLiteral("COM3"));
    EXPECT_TRUE(w.env_panel()->cmb_speed()->isHidden());
    // With infrared the label is visible and the speed list hidden; the first-start test expects
    // the reverse for the cable.
    EXPECT_FALSE(w.env_panel()->lbl_opt()->isHidden());
    // The speed is set after the type, so it shows the stored value rather than 9600.
    EXPECT_EQ(w.env_panel()->cmb_speed()->currentText(), QStringLiteral("2400"));
}

TEST_F(StartupTest, SettingsFileThatCannotBeUsedIsReportedOnceWithPathAndReason) {
    // The settings folder lies under a plain file, so the file can be neither read nor created.
    write_file(temp.filePath(QStringLiteral("blocker")), "x");
    // Has to be redirected before the window opens, because opening it reads the settings.
    settings_folder = temp.filePath(QStringLiteral("blocker/korinte/"));
    frm_tevo& w = open_window();
    const QStringList messages = world.dialogs.messages();
    // Reading and creating both fail here, yet the user may see only one message.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(settings_path())) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("要因")));
    // The defaults stay in force and the window still starts.
    EXPECT_EQ(w.settings().SPEED, 5);
    EXPECT_EQ(visible_panels(), QStringList{"MAIN"});
}

TEST_F(StartupTest, OutOfRangeStoredValuesSelectNothingAndAreKeptOnSave) {
    // Port 9 lies beyond the eight entries, whose positions run from 0 to 7, so the list selects
    // nothing and reports -1. The IR line is left out on purpose and comes back as 0 in the saved
    // file.
    write_file(settings_path(), "TYPE = 0\r\nPORT = 9\r\nSPEED = 2\r\n");
    frm_tevo& w = open_window();
    EXPECT_EQ(w.env_panel()->cmb_port()->currentIndex(), -1);
    // Saves the settings. The file must still hold port 9: writing the list's -1 instead would
    // lose the stored value merely because it could not be shown.
    w.env_panel()->cmd_env(2)->click();
    EXPECT_EQ(read_file(settings_path()),
              QByteArray("TYPE =  0\r\nPORT =  9\r\nSPEED =  2\r\nIR =  0\r\n"));
}

TEST_F(StartupTest, EndClosesAnOpenPortFirst) {
    frm_tevo& w = open_window();
    ASSERT_TRUE(w.channel().init_port(0));
    // Taken after the port has been opened, so the difference measures only what the end button
    // does.
    const int closes = world.port.close_count;
    QTest::mouseClick(w.main_panel()->cmd_end(), Qt::LeftButton);
    EXPECT_FALSE(world.port.is_open());
    EXPECT_EQ(world.port.close_count, closes + 1);
    // Ending the program is counted by the fixture rather than carried out, so the test can go on
    // and confirm that it was asked for exactly once.
    EXPECT_EQ(end_calls, 1);
}

// The counterpart of the test above: with no port open, ending must neither close one nor open one
// on the way out.
TEST_F(StartupTest, EndWithThePortClosedLeavesThePortAlone) {
    frm_tevo& w = open_window();
    w.main_panel()->cmd_end()->click();
    EXPECT_EQ(world.port.close_count, 0);
    EXPECT_TRUE(world.port.opened_ports.isEmpty());
    EXPECT_EQ(end_calls, 1);
}

TEST_F(StartupTest, MainPanelButtonsLeadToEnvAndBench) {
    frm_tevo& w = open_window();
    w.main_panel()->cmd_check()->click();
    EXPECT_EQ(visible_panels(), QStringList{"ENV"});
    // Goes back first, because the bench button belongs to the main panel.
    w.show_panel(QStringLiteral("MAIN"));
    w.main_panel()->cmd_bench()->click();
    EXPECT_EQ(visible_panels(), QStringList{"BENCH"});
}

TEST_F(StartupTest, InformationAreaNamesTheFolders) {
    frm_tevo& w = open_window();
    // Joins the text of all the panel's labels, so the test does not depend on which label holds
    // which folder.
    QString info;
    for (QLabel* label : w.main_panel()->findChildren<QLabel*>())
        info += label->text();
    // The temporary folders lie outside the home folder, so they are shown in full.
    EXPECT_TRUE(info.contains(QDir::toNativeSeparators(w.paths().windows_dir)));
    EXPECT_TRUE(info.contains(QDir::toNativeSeparators(w.paths().app_dir)));
    EXPECT_TRUE(info.contains(QStringLiteral("README")));
}

// Searches the whole window, including the panels that are hidden at startup, so a new button or
// list without an accessible name fails here wherever it is placed.
TEST_F(StartupTest, EveryButtonAndListIsNamedForAssistiveTools) {
    frm_tevo& w = open_window();
    for (QAbstractButton* button : w.findChildren<QAbstractButton*>()) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << button->objectName().toStdString();
    }
    // List boxes and combo boxes share no closer base class than a general widget one, so all
    // widgets are fetched and the other kinds passed over.
    for (QWidget* list : w.findChildren<QWidget*>()) {
        if (!qobject_cast<QListWidget*>(list) && !qobject_cast<QComboBox*>(list))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << list->objectName().toStdString();
    }
}

} // namespace
} // namespace korinte::testing
