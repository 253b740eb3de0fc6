// The environment panel's ports dialog and the lines beside it, offscreen, with a fixed list of
// the machine's ports: nothing is opened, only the dosdevices links are written.

#include "platform/port_names.h"
#include "platform/support_log.h"
#include "tests/ui/window_fixture.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace korinte::testing {
namespace {

// Row order matters: the tests address entry 0 as the port with a by-id name and entry 1 as the
// one known by its device file alone, with maker and serial number empty.
const QList<SerialPortEntry> kPorts{
    {QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A601XYZ-if00-port0"),
     QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R USB UART"), QStringLiteral("FTDI"),
     QStringLiteral("A601XYZ")},
    {QString(), QStringLiteral("/dev/ttyS4"), QStringLiteral("16550A"), QString(), QString()},
};

// Opens the window on the environment panel with kPorts in place of the machine's real ports. The
// pointers are borrowed from the window and are valid as long as it is.
class PortAssignmentTest : public WindowTest {
protected:
    // The base set-up has to run first, as open_window() builds on it. The lister is replaced
    // before a dialog can be opened, so no test reads the real port list.
    void SetUp() override {
        WindowTest::SetUp();
        open_window();
        env = window->env_panel();
        controls = window->env_port_controls();
        ASSERT_NE(controls, nullptr);
        controls->set_port_lister([] { return kPorts; });
        window->show_panel(QStringLiteral("ENV"));
    }
    // Path of the link for COM port n inside this test's own settings folder.
    QString link_of(int n) const { return dosdevices_link_path(n, settings_folder); }
    // The click returns while the dialog is still open, so the caller can go on to operate it. The
    // result may be null, which is why callers assert on it first.
    PortAssignmentDialog* open_dialog() {
        env->cmd_ports()->click();
        return controls->dialog();
    }

    EnvPanel* env = nullptr;
    EnvPortControls* controls = nullptr;
};

TEST_F(PortAssignmentTest, TheDialogListsEachPortWithItsByIdNameAndMaker) {
    PortAssignmentDialog* dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->cmb_com()->currentText(), QStringLiteral("COM1"));
    ASSERT_EQ(dialog->lst_ports()->topLevelItemCount(), 2);
    const QTreeWidgetItem* usb = dialog->lst_ports()->topLevelItem(0);
    // The first column drops the /dev/serial/by-id/ directory and shows the bare name, although
    // the link made from this row points to the full path.
    EXPECT_EQ(usb->text(0), QStringLiteral("usb-FTDI_FT232R_USB_UART_A601XYZ-if00-port0"));
    EXPECT_EQ(usb->text(1), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(usb->text(2), QStringLiteral("FT232R USB UART"));
    EXPECT_EQ(usb->text(3), QStringLiteral("FTDI"));
    EXPECT_EQ(usb->text(4), QStringLiteral("A601XYZ"));
    // A port without a by-id name leaves the column empty instead of repeating its device file
    // there.
    EXPECT_EQ(dialog->lst_ports()->topLevelItem(1)->text(0), QString());
    EXPECT_FALSE(dialog->cmd_remove()->isEnabled()); // COM1 has no link yet
}

TEST_F(PortAssignmentTest, AssigningLinksTheComPortToTheByIdNameAndThePanelShowsIt) {
    // Combo index 1 stands for COM2, as the list starts at COM1. The dialog must open on the port
    // chosen in the panel.
    env->cmb_port()->setCurrentIndex(1);
    PortAssignmentDialog* dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->cmb_com()->currentText(), QStringLiteral("COM2"));
    dialog->lst_ports()->setCurrentItem(dialog->lst_ports()->topLevelItem(0));
    dialog->cmd_assign()->click();

    // The link, the panel's line and the dialog's line are checked separately: the link is the
    // stored state, and both displays have to follow it without the dialog being reopened.
    EXPECT_EQ(QFileInfo(link_of(2)).symLinkTarget(), kPorts[0].by_id);
    EXPECT_EQ(env->lbl_port_device()->text(), QStringLiteral("COM2 → ") + kPorts[0].by_id);
    EXPECT_TRUE(dialog->lbl_current()->text().contains(kPorts[0].by_id));
    EXPECT_TRUE(dialog->cmd_remove()->isEnabled());

    // A port without a by-id name is linked by its device file; the earlier link is replaced.
    dialog->lst_ports()->setCurrentItem(dialog->lst_ports()->topLevelItem(1));
    dialog->cmd_assign()->click();
    EXPECT_EQ(QFileInfo(link_of(2)).symLinkTarget(), QStringLiteral("/dev/ttyS4"));

    dialog->cmd_remove()->click();
    // Both checks are needed: exists() follows a link and is false for a dangling one, so
    // isSymLink() is what notices a link left behind.
    EXPECT_FALSE(QFileInfo(link_of(2)).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(link_of(2)));
    // With the link gone, COM2 falls back to its default device /dev/ttyS1, and the suffix tells
    // the user that nothing is assigned.
    EXPECT_EQ(env->lbl_port_device()->text(), QStringLiteral("COM2 → /dev/ttyS1（割り当てなし）"));
    // The settings file is not touched by any of it.
    EXPECT_FALSE(read_file(settings_path()).contains("dosdevices"));
}

TEST_F(PortAssignmentTest, ThePanelSaysWhatTheSelectedComPortOpens) {
    // The link is made behind the panel's back, without the dialog. Selecting COM3 must therefore
    // look the link up at that moment.
    ASSERT_TRUE(
        assign_com_port(3, settings_folder, QStringLiteral("/dev/serial/by-id/usb-X"), nullptr));
    env->cmb_port()->setCurrentIndex(2);
    EXPECT_EQ(env->lbl_port_device()->text(), QStringLiteral("COM3 → /dev/serial/by-id/usb-X"));
    // Index 4 is COM5, which has no link: the line shows its default device, /dev/ttyUSB0, with
    // the unassigned suffix.
    env->cmb_port()->setCurrentIndex(4);
    EXPECT_EQ(env->lbl_port_device()->text(),
              QStringLiteral("COM5 → /dev/ttyUSB0（割り当てなし）"));
}

TEST_F(PortAssignmentTest, TheLogSwitchIsStoredApartFromTheSettingsAndTurnsTheWireLogOn) {
    // The bytes are kept so the last check can show that switching on and off left the settings
    // file exactly as it was.
    const QByteArray settings_before = read_file(settings_path());
    EXPECT_FALSE(env->chk_wire_log()->isChecked());
    env->chk_wire_log()->setChecked(true);
    EXPECT_TRUE(SupportLog::stored_switch(settings_folder));
    // A temporary category of this name takes on the filter rules in force when it is constructed,
    // so it tells what the switch did. Such a category starts with debug output on, so the false
    // expected after switching off needs a rule at work.
    EXPECT_TRUE(QLoggingCategory("korinte.wire").isDebugEnabled());
    env->chk_wire_log()->setChecked(false);
    EXPECT_FALSE(SupportLog::stored_switch(settings_folder));
    EXPECT_FALSE(QLoggingCategory("korinte.wire").isDebugEnabled());
    EXPECT_EQ(read_file(settings_path()), settings_before);
}

// Begin and end are called directly, without a real port test between them, to show that the pair
// alone disables the button and restores it.
TEST_F(PortAssignmentTest, TheButtonRestsDuringThePortTest) {
    env->begin_port_test();
    EXPECT_FALSE(env->cmd_ports()->isEnabled());
    env->end_port_test();
    EXPECT_TRUE(env->cmd_ports()->isEnabled());
}

} // namespace
} // namespace korinte::testing
