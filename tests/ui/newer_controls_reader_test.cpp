// The controls that came after the window's first panels, as a keyboard and screen reader user
// meets them: Tab reaches each in reading order, each says through QAccessible what it does, and
// their dialogs take Enter and Esc as the panels do.

#include "platform/port_names.h"
#include "platform_widgets/widget_dialogs.h"
#include "tests/ui/window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace korinte::testing {
namespace {

const QList<SerialPortEntry> kPorts{
    {QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A601XYZ-if00-port0"),
     QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R USB UART"), QStringLiteral("FTDI"),
     QStringLiteral("A601XYZ")},
};

// One stop of the Tab walk: the control and what a screen reader says for it: its name, its
// description, and the caption of the label that names it (a pick list's name is its choice).
struct Stop {
    QWidget* control;
    QAccessible::Role role;
    QString name;
    QString description;
    QString labelled_by;
};

QString label_of(QAccessibleInterface* node) {
    const auto relations = node->relations(QAccessible::Label);
    return relations.isEmpty() ? QString() : relations.first().first->text(QAccessible::Name);
}

class NewerControlsReaderTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        open_window();
        window->show();
        QApplication::setActiveWindow(window.get());
        window->env_port_controls()->set_port_lister([] { return kPorts; });
        window->show_panel(QStringLiteral("ENV"));
    }
    // Tab from `first` until the focus comes round again, read through QAccessible.
    static QList<Stop> walk(QWidget* first) {
        first->setFocus(Qt::TabFocusReason);
        QList<Stop> stops;
        for (int presses = 0; presses < 50; ++presses) {
            QWidget* focused = QApplication::focusWidget();
            if (!focused || (!stops.isEmpty() && focused == first))
                break;
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(focused);
            if (!node)
                break;
            stops.append({focused, node->role(), node->text(QAccessible::Name),
                          node->text(QAccessible::Description), label_of(node)});
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        return stops;
    }
    static qsizetype index_of(const QList<Stop>& stops, const QWidget* control) {
        for (qsizetype i = 0; i < stops.size(); ++i)
            if (stops[i].control == control)
                return i;
        return -1;
    }
    PortAssignmentDialog* open_ports_dialog() {
        window->env_panel()->cmd_ports()->click();
        PortAssignmentDialog* dialog = window->env_port_controls()->dialog();
        if (dialog) {
            QApplication::setActiveWindow(dialog);
            dialog->activateWindow();
        }
        return dialog;
    }
};

TEST_F(NewerControlsReaderTest, TheEnvironmentPanelsNewControlsComeInReadingOrderAndSayWhatTheyDo) {
    EnvPanel* env = window->env_panel();
    const QList<Stop> stops = walk(env->cmb_type());
    const QList<QWidget*> order = {env->cmb_type(),  env->cmb_port(),        env->cmd_ports(),
                                   env->cmb_speed(), env->lbl_port_device(), env->chk_wire_log(),
                                   env->cmd_env(0)};
    qsizetype before = -1;
    for (QWidget* control : order) {
        const qsizetype at = index_of(stops, control);
        ASSERT_GE(at, 0) << "Tab never reaches " << control->objectName().toStdString();
        EXPECT_GT(at, before) << control->objectName().toStdString() << " out of order";
        before = at;
    }
    // The port list is read with its caption, and the ports button right after it.
    EXPECT_TRUE(stops[index_of(stops, env->cmb_port())].labelled_by.startsWith(
        QStringLiteral("接続に使うシリアルポート")));
    const Stop& ports = stops[index_of(stops, env->cmd_ports())];
    EXPECT_EQ(ports.role, QAccessible::Button);
    EXPECT_EQ(ports.name, QStringLiteral("シリアルポートの割り当て")); // not its caption "…"
    EXPECT_FALSE(ports.description.isEmpty());

    const Stop& opens = stops[index_of(stops, env->lbl_port_device())];
    EXPECT_EQ(opens.name, env->lbl_port_device()->text());
    EXPECT_TRUE(opens.name.startsWith(QStringLiteral("COM1 → "))) << opens.name.toStdString();
    EXPECT_EQ(opens.description, QStringLiteral("選んだ COM ポートが開くデバイス"));

    const Stop& log = stops[index_of(stops, env->chk_wire_log())];
    EXPECT_EQ(log.role, QAccessible::CheckBox);
    EXPECT_TRUE(log.name.startsWith(QStringLiteral("通信ログを記録"))) << log.name.toStdString();
    EXPECT_TRUE(log.description.contains(QStringLiteral("korinte.log")));

    // The line follows the port chosen, for the reader as for the eye.
    env->cmb_port()->setCurrentIndex(2);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(env->lbl_port_device())
                    ->text(QAccessible::Name)
                    .startsWith(QStringLiteral("COM3 → ")));
}

TEST_F(NewerControlsReaderTest, ThePortsDialogIsWalkedInReadingOrderAndTakesEnterAndEsc) {
    PortAssignmentDialog* dialog = open_ports_dialog();
    ASSERT_NE(dialog, nullptr);
    const QList<Stop> stops = walk(dialog->cmb_com());
    // Nothing to remove yet: the disabled button is passed over.
    const QList<QWidget*> order = {dialog->cmb_com(), dialog->lbl_current(), dialog->lst_ports(),
                                   dialog->cmd_assign(), dialog->cmd_close()};
    ASSERT_EQ(stops.size(), order.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        EXPECT_EQ(stops[i].control, order[i]) << i;
    EXPECT_EQ(stops[0].name, QStringLiteral("COM1"));
    EXPECT_TRUE(stops[0].labelled_by.startsWith(QStringLiteral("割り当てるポート")));
    EXPECT_TRUE(stops[1].name.startsWith(QStringLiteral("COM1 → ")));
    EXPECT_EQ(stops[2].name, QStringLiteral("このパソコンのシリアルポート"));
    EXPECT_TRUE(stops[3].name.startsWith(QStringLiteral("割り当て")));
    EXPECT_FALSE(stops[3].description.isEmpty());

    // Enter on the list assigns the port chosen in it, as the panels' Enter presses their
    // default button.
    dialog->lst_ports()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog->lst_ports(), Qt::Key_Return);
    EXPECT_EQ(QFileInfo(dosdevices_link_path(1, settings_folder)).symLinkTarget(), kPorts[0].by_id);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(dialog->lbl_current())
                    ->text(QAccessible::Name)
                    .contains(kPorts[0].by_id));

    // Esc closes it, wherever the focus is.
    QPointer<PortAssignmentDialog> alive(dialog);
    QTest::keyClick(dialog->cmb_com(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
}

TEST_F(NewerControlsReaderTest, TheDisabledButtonSaysWhyItIsOff) {
    window->show_panel(QStringLiteral("BENCH"));
    QPushButton* off = window->bench_panel()->cmd_cmd(CommandButton::kKaraZaurusOpening);
    ASSERT_FALSE(off->isEnabled());
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(off);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->state().disabled);
    EXPECT_FALSE(node->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(node->text(QAccessible::Description), off->toolTip());
    EXPECT_FALSE(off->toolTip().isEmpty());
}

TEST_F(NewerControlsReaderTest, TheBackupsQuestionsAreReadAndTakeEnterForTheirDefaultAndEscForNo) {
    WidgetDialogs dialogs(window.get(), QStringLiteral("korinte"));
    // Going on with an unfinished backup is asked with Yes as the default; taking only the
    // changed files with No, so that Enter alone never skips a file.
    const QString resume =
        QStringLiteral("■前回の完全ﾊﾞｯｸｱｯﾌﾟは完了していません\n続きから再開しますか？");
    const QString changed =
        QStringLiteral("■前回の完全ﾊﾞｯｸｱｯﾌﾟ以降に変わったファイルだけを受信しますか？");
    struct Case {
        const QString* question;
        bool yes_by_default;
        Qt::Key key;
        bool expected;
    };
    const Case cases[] = {
        {&resume, true, Qt::Key_Return, true},
        {&resume, true, Qt::Key_Escape, false},
        {&changed, false, Qt::Key_Return, false},
        {&changed, false, Qt::Key_Escape, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question->toStdString() + (c.key == Qt::Key_Return ? " Enter" : " Esc"));
        QString read;
        QStringList buttons;
        // The box is looked at once it shows, while the question blocks.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            // The reader finds the question's text in the box and a name on every button.
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(box);
            for (int i = 0; node && i < node->childCount(); ++i) {
                QAccessibleInterface* child = node->child(i);
                if (child->role() == QAccessible::StaticText &&
                    child->text(QAccessible::Name) == *c.question)
                    read = *c.question;
            }
            for (QAbstractButton* button : box->buttons())
                buttons << QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
            QApplication::sendEvent(box, &press);
        });
        poll.start();
        const bool yes =
            c.yes_by_default ? dialogs.ask_yes_default(*c.question) : dialogs.confirm(*c.question);
        EXPECT_EQ(yes, c.expected);
        EXPECT_EQ(read, *c.question);
        EXPECT_EQ(buttons.size(), 2);
        for (const QString& name : buttons)
            EXPECT_FALSE(name.isEmpty());
    }
}

} // namespace
} // namespace korinte::testing
