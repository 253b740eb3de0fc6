/*
 * Sends Enter, Escape, Tab and Space as a keyboard user would and checks which button acted, which
 * panel is in view and what was saved. press_on() moves the focus to a control and types there,
 * while tab_chain() follows Tab from the current focus and gathers the controls it passes. Both
 * depend on the window being active, which SetUp() arranges, because Qt reports no focus widget
 * otherwise. On most panels two rules meet: a focused button takes Enter itself, and elsewhere the
 * key belongs to the panel's default button, if it has one.
 */
#include "tests/ui/window_fixture.h"

#include <QApplication>
#include <QSet>
#include <QTest>

namespace korinte::testing {
namespace {

// The window as a keyboard user works it: the focus is real and the keys go where it is.
class KeyboardTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        open_window();
        QApplication::setActiveWindow(window.get());
    }
    // Puts the focus on the control and presses the key there.
    void press_on(QWidget* control, Qt::Key key) {
        control->setFocus(Qt::TabFocusReason);
        // A hidden or disabled control cannot take the focus. The assertion leaves only this
        // helper, so the calling test goes on without the key having been pressed.
        ASSERT_TRUE(control->hasFocus()) << control->objectName().toStdString();
        QTest::keyClick(QApplication::focusWidget(), key);
    }
    // Every control Tab reaches from the panel's first one, once round the window.
    QList<QWidget*> tab_chain() {
        QList<QWidget*> chain;
        // The walk ends at the first control met twice, or when nothing has the focus. The limit
        // of 100 presses ends it in any case.
        for (int presses = 0; presses < 100; ++presses) {
            QWidget* focused = QApplication::focusWidget();
            if (!focused || chain.contains(focused))
                break;
            chain << focused;
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        return chain;
    }
};

TEST_F(KeyboardTest, EnterOnTheEnvironmentPanelPressesTheFocusedButtonElseSave) {
    EnvPanel* env = window->env_panel();
    const QByteArray stored = read_file(settings_path());

    // ｷｬﾝｾﾙ focused: Enter cancels, nothing is saved.
    window->show_panel(QStringLiteral("ENV"));
    // Moves the list away from its stored entry 0, so that cancel has something to undo.
    env->cmb_port()->setCurrentIndex(2);
    press_on(env->cmd_env(3), Qt::Key_Return);
    EXPECT_EQ(visible_panels(), QStringList{"MAIN"});
    EXPECT_EQ(env->cmb_port()->currentIndex(), 0);
    EXPECT_EQ(read_file(settings_path()), stored);

    // The port test's button focused: Enter runs the test; then ﾃｽﾄ完了 focused ends it.
    window->show_panel(QStringLiteral("ENV"));
    // Key_Enter is the key on the number pad and Key_Return the main one; both have to press a
    // focused button.
    press_on(env->cmd_env(1), Qt::Key_Enter);
    EXPECT_EQ(items_of(env->lst_port()).size(), 6);
    EXPECT_FALSE(env->fr_test()->isHidden());
    // The test disables the button that had the focus, so the focus has to move to ﾃｽﾄ完了 for a
    // keyboard user to be able to go on.
    EXPECT_EQ(QApplication::focusWidget(), env->cmd_test());
    press_on(env->cmd_test(), Qt::Key_Return);
    EXPECT_TRUE(env->fr_test()->isHidden());
    EXPECT_EQ(visible_panels(), QStringList{"ENV"});
    EXPECT_EQ(read_file(settings_path()), stored);

    // A list focused: Enter is the default button's, 設定保存.
    env->cmb_port()->setCurrentIndex(2);
    press_on(env->cmb_port(), Qt::Key_Return);
    EXPECT_EQ(visible_panels(), QStringList{"MAIN"});
    EXPECT_EQ(window->settings().PORT, 2);
    // The counterpart of the two checks above: this time the file has to change.
    EXPECT_NE(read_file(settings_path()), stored);
    EXPECT_TRUE(env->cmd_env(2)->isDefault());
}

TEST_F(KeyboardTest, EnterWhileThePortTestHoldsTheButtonsDoesNothing) {
    EnvPanel* env = window->env_panel();
    window->show_panel(QStringLiteral("ENV"));
    env->cmd_env(1)->click();
    // The result is shown and the panel's buttons stay disabled until ﾃｽﾄ完了.
    press_on(env->cmb_type(), Qt::Key_Return);
    // Escape is held back in the same way: it neither cancels the panel nor closes the result.
    press_on(env->cmb_type(), Qt::Key_Escape);
    EXPECT_EQ(visible_panels(), QStringList{"ENV"});
    EXPECT_FALSE(env->fr_test()->isHidden());
}

TEST_F(KeyboardTest, EnterPressesTheFocusedButtonOnTheMainPanelAndTheBench) {
    window->show_panel(QStringLiteral("MAIN"));
    press_on(window->main_panel()->cmd_bench(), Qt::Key_Return);
    EXPECT_EQ(visible_panels(), QStringList{"BENCH"});

    // Button 19 leads from the bench back to the main panel.
    press_on(window->bench_panel()->cmd_cmd(19), Qt::Key_Return);
    EXPECT_EQ(visible_panels(), QStringList{"MAIN"});

    press_on(window->main_panel()->cmd_check(), Qt::Key_Enter);
    EXPECT_EQ(visible_panels(), QStringList{"ENV"});

    // The bench has no default button: Enter in a text box starts nothing.
    window->show_panel(QStringLiteral("BENCH"));
    press_on(window->bench_panel()->cmb_drive(), Qt::Key_Return);
    EXPECT_EQ(visible_panels(), QStringList{"BENCH"});
    // No port was opened, which shows that the key started no transfer.
    EXPECT_TRUE(world.port.opened_ports.isEmpty());
}

TEST_F(KeyboardTest, WizardFirstStepTakesEnterForStartAndEscapeForCancel) {
    DispatchPanel* dispatch = window->dispatch_panel();
    // The answer is 1 for start and 2 for cancel. Enter follows the focused button, while Escape
    // gives 2 wherever the focus is.
    const struct {
        QPushButton* focus;
        Qt::Key key;
        int answer;
    } cases[] = {
        {dispatch->cmd_start(0), Qt::Key_Return, 1},
        {dispatch->cmd_start(1), Qt::Key_Return, 2}, // the focused button, not the default
        {dispatch->cmd_start(0), Qt::Key_Escape, 2},
        {dispatch->cmd_start(1), Qt::Key_Escape, 2},
    };
    for (const auto& c : cases) {
        window->show_panel(QStringLiteral("DISPATCH"));
        // Back to 0, which no case expects, so that an answer left by the previous case cannot
        // pass for a new one.
        window->set_wizard_answer(0);
        press_on(c.focus, c.key);
        EXPECT_EQ(window->wizard_answer(), c.answer)
            << c.focus->objectName().toStdString() << " key " << c.key;
    }
    // The panel opens with the focus on 開始, its default button.
    window->show_panel(QStringLiteral("BENCH"));
    // The last case put the focus on cmd_start(1). Leaving the panel and opening it again has to
    // bring it back to the first button.
    window->show_panel(QStringLiteral("DISPATCH"));
    EXPECT_EQ(QApplication::focusWidget(), dispatch->cmd_start(0));
    EXPECT_TRUE(dispatch->cmd_start(0)->isDefault());
}

TEST_F(KeyboardTest, MonitorTakesEnterForItsButtonDuringAndAfterTheTransfer) {
    MonitorPanel* mon = window->monitor_panel();
    window->show_panel(QStringLiteral("MON"));
    // During a transfer the button only asks for the end: it sets cancel_requested and the panel
    // stays in view.
    press_on(mon->cmd_cancel(), Qt::Key_Return);
    EXPECT_TRUE(window->flags().cancel_requested);
    EXPECT_EQ(visible_panels(), QStringList{"MON"});

    // The same button now closes the panel. Once pressed it takes the bench into view and gets its
    // text 転送中止 back for the next transfer.
    mon->set_cancel_closing();
    EXPECT_TRUE(mon->cmd_cancel()->isDefault());
    press_on(mon->cmd_cancel(), Qt::Key_Return);
    EXPECT_EQ(visible_panels(), QStringList{"BENCH"});
    EXPECT_EQ(mon->cmd_cancel()->text(), QStringLiteral("転送中止"));
}

TEST_F(KeyboardTest, TabStaysOnControlsInViewOnEveryPanel) {
    for (const char* name : {"MAIN", "ENV", "BENCH", "MON", "DISPATCH"}) {
        window->show_panel(QString::fromLatin1(name));
        const QList<QWidget*> chain = tab_chain();
        // With an empty chain the loop below would check nothing and still pass.
        EXPECT_GE(chain.size(), 1) << name;
        for (QWidget* control : chain) {
            // isVisible() is also true for a control placed outside the window's area, so its
            // rectangle is mapped to window coordinates and has to lie wholly inside.
            const QRect in_window(control->mapTo(window.get(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(control->isVisible()) << name << " " << control->objectName().toStdString();
            EXPECT_TRUE(window->rect().contains(in_window))
                << name << " " << control->objectName().toStdString();
        }
    }
}

TEST_F(KeyboardTest, TabAndSpaceNeverReachTheLogOrTheHiddenCommands) {
    // Gives the log one line to lose, so that a Space press reaching cmd_clear would show at the
    // end.
    window->link_view().append_log(QStringLiteral("SOH"));
    window->show_panel(QStringLiteral("BENCH"));
    QSet<QWidget*> reached;
    for (QWidget* control : tab_chain())
        reached.insert(control);
    EXPECT_FALSE(reached.contains(window->List1()));
    EXPECT_FALSE(reached.contains(window->cmd_clear()));
    for (QPushButton* button : window->bench_panel()->command_box()->findChildren<QPushButton*>())
        EXPECT_FALSE(reached.contains(button)) << button->objectName().toStdString();
    // The bench's visible controls are all reached.
    EXPECT_TRUE(reached.contains(window->bench_panel()->cmd_cmd(6)));
    EXPECT_TRUE(reached.contains(window->bench_panel()->lst_file()));
    EXPECT_TRUE(reached.contains(window->bench_panel()->cmd_cmd(18)));

    // Each press is sent straight to its widget, whether it has the focus or not, in whatever
    // order the set yields them.
    for (QWidget* control : reached)
        QTest::keyClick(control, Qt::Key_Space);
    EXPECT_EQ(window->log_model()->lines(), QStringList{"SOH"});
}

} // namespace
} // namespace korinte::testing
