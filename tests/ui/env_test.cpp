/*
 * Works the settings panel through its lists and buttons and compares three things: what the
 * widgets show, what window->settings() holds and the bytes of the file at settings_path().
 * Changes in the lists stay in the panel until cmd_env(2) saves them or cmd_env(3) drops them. The
 * port tests start with cmd_env(1); they give world.port a result for each COM number and read
 * world.scheduler's clock, so that waits can be checked to the millisecond.
 */
#include "tests/ui/window_fixture.h"

#include <QApplication>
#include <QTest>

namespace korinte::testing {
namespace {

class EnvTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        open_window();
        env = window->env_panel();
        window->show_panel(QStringLiteral("ENV"));
    }
    QStringList port_lines() const { return items_of(env->lst_port()); }
    // Set in SetUp() after open_window(); null until then.
    EnvPanel* env = nullptr;
};

TEST_F(EnvTest, ControlsCarryTheirNamesAndTexts) {
    const char* captions[] = {"ﾍﾙﾌﾟ(&H)", "ｼﾘｱﾙﾎﾟｰﾄﾃｽﾄ(&T)", "設定保存(&S)", "ｷｬﾝｾﾙ"};
    for (int i = 0; i < 4; ++i) {
        auto* button = window->findChild<QPushButton*>(QStringLiteral("cmd_env_%1").arg(i));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(captions[i]));
        // The index property has to agree with the number that ends the object name.
        EXPECT_EQ(button->property("index").toInt(), i);
    }
    EXPECT_EQ(env->lbl_opt()->text(),
              QStringLiteral("光通信の場合は転送スピードは９６００固定です"));
    EXPECT_TRUE(env->fr_test()->isHidden());
    EXPECT_EQ(env->fr_test()->title(), QStringLiteral("ｼﾘｱﾙﾎﾟｰﾄﾃｽﾄ"));
    EXPECT_EQ(env->cmd_test()->text(), QStringLiteral("ﾃｽﾄ完了(&X)"));
    EXPECT_EQ(env_help_text(),
              QStringLiteral("　ｻﾞｳﾙｽ/Wizとの接続方法を指定して下さい。\n\n"
                             "　Wiz は光通信による接続しか利用できません。\n\n"
                             "　使えるシリアルポートがわからない時はシリアルポートテストボタンを"
                             "クリックして下さい。"));
}

TEST_F(EnvTest, InfraredHidesTheSpeedListAndFixesItAt9600) {
    // 9600 is entry 5 of the list, so starting from entry 6 proves that the change to infrared
    // really moves the selection.
    env->cmb_speed()->setCurrentIndex(6);
    env->cmb_type()->setCurrentIndex(1);
    EXPECT_TRUE(env->cmb_speed()->isHidden());
    EXPECT_FALSE(env->lbl_opt()->isHidden());
    EXPECT_EQ(env->cmb_speed()->currentText(), QStringLiteral("9600"));
    // Going back brings the list into view again but not the earlier entry 6: the speed stays at
    // 9600.
    env->cmb_type()->setCurrentIndex(0);
    EXPECT_FALSE(env->cmb_speed()->isHidden());
    EXPECT_TRUE(env->lbl_opt()->isHidden());
    EXPECT_EQ(env->cmb_speed()->currentText(), QStringLiteral("9600"));
}

TEST_F(EnvTest, CancelRestoresTheStoredSettingsAndSavesNothing) {
    // Read before the edits, so that the comparison below shows cancel leaving the file as it was.
    const QByteArray stored = read_file(settings_path());
    // This also hides the speed list, which is why cancel is checked for bringing it back as well
    // as for the indexes.
    env->cmb_type()->setCurrentIndex(1);
    env->cmb_port()->setCurrentIndex(1);
    env->cmd_env(3)->click();
    EXPECT_EQ(visible_panels(), QStringList{"MAIN"});
    EXPECT_EQ(env->cmb_type()->currentIndex(), 0);
    EXPECT_EQ(env->cmb_port()->currentIndex(), 0);
    EXPECT_EQ(env->cmb_speed()->currentText(), QStringLiteral("9600"));
    EXPECT_FALSE(env->cmb_speed()->isHidden());
    EXPECT_EQ(read_file(settings_path()), stored);
    EXPECT_EQ(window->settings(), (Settings{0, 0, 5, 0}));
}

TEST_F(EnvTest, SaveWritesTheChoiceAndShowsMain) {
    env->cmb_type()->setCurrentIndex(1);
    env->cmb_port()->setCurrentIndex(1);
    // The order matters: choosing type 1 moves the speed to 9600, entry 5. Entry 6 is set after
    // that, on the hidden list, and it is 6 that gets saved.
    env->cmb_speed()->setCurrentIndex(6);
    env->cmd_env(2)->click();
    EXPECT_EQ(visible_panels(), QStringList{"MAIN"});
    EXPECT_EQ(window->settings(), (Settings{1, 1, 6, 0}));
    // The bytes are compared exactly, so the two spaces after each equals sign and the CR LF line
    // ends count too. The lines follow the order of the Settings fields: {1, 1, 6, 0}.
    EXPECT_EQ(read_file(settings_path()),
              QByteArray("TYPE =  1\r\nPORT =  1\r\nSPEED =  6\r\nIR =  0\r\n"));
}

TEST_F(EnvTest, EnterSavesAndEscapeCancels) {
    // QApplication::focusWidget() is null while no window is active, and the second key press
    // below needs a target.
    QApplication::setActiveWindow(window.get());
    env->cmb_port()->setCurrentIndex(3);
    QTest::keyClick(env->cmb_port(), Qt::Key_Escape);
    EXPECT_EQ(visible_panels(), QStringList{"MAIN"});
    EXPECT_EQ(env->cmb_port()->currentIndex(), 0);

    window->show_panel(QStringLiteral("ENV"));
    env->cmb_port()->setCurrentIndex(3);
    // The key goes to whatever control show_panel() left focused, not to one picked by the test.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(visible_panels(), QStringList{"MAIN"});
    EXPECT_EQ(window->settings().PORT, 3);
}

TEST_F(EnvTest, SaveThatCannotWriteTellsTheUser) {
    QFile::remove(settings_path());
    // A directory in the place of the file makes the write fail even for a user whom file
    // permissions do not stop.
    ASSERT_TRUE(QDir().mkpath(settings_path()));
    env->cmd_env(2)->click();
    ASSERT_EQ(world.dialogs.messages().size(), 1);
    EXPECT_TRUE(world.dialogs.messages()[0].contains(settings_path()));
}

TEST_F(EnvTest, PortTestOnAMachineWithoutPorts) {
    // Eight ports are given a result although the panel probes six; opened_ports below proves that
    // it stops at COM6.
    for (int n = 1; n <= 8; ++n)
        world.port.open_results[n] = OpenResult{OpenResult::Kind::MissingOrBusy, 2, "missing"};
    const qint64 started = world.scheduler.now_ms();
    env->cmd_env(1)->click();
    EXPECT_EQ(port_lines(),
              (QStringList{"COM1 は使えません", "COM2 は使えません", "COM3 は使えません",
                           "COM4 は使えません", "COM5 は使えません", "COM6 は使えません"}));
    EXPECT_EQ(world.port.opened_ports, (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(world.scheduler.now_ms(), started); // no port opened, so no waits
    EXPECT_TRUE(world.dialogs.shown.isEmpty());
}

TEST_F(EnvTest, PortTestStatesDisableAndRestoreTheButtons) {
    // Each probed port that opens is written to, so the callback runs several times and the flag
    // limits the checks to the first. It also proves that the callback ran at all; otherwise its
    // expectations would be skipped unnoticed.
    bool checked_during_test = false;
    world.port.on_write = [&](const QByteArray&) {
        if (checked_during_test)
            return;
        checked_during_test = true;
        EXPECT_FALSE(env->fr_test()->isHidden());
        EXPECT_FALSE(env->cmd_test()->isEnabled());
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(env->cmd_env(i)->isEnabled()) << i;
    };
    env->cmd_env(1)->click();
    EXPECT_TRUE(checked_during_test);
    EXPECT_EQ(port_lines().size(), 6);
    // The end of the probes frees only cmd_test. The four panel buttons stay disabled until it is
    // clicked.
    EXPECT_TRUE(env->cmd_test()->isEnabled());
    EXPECT_FALSE(env->fr_test()->isHidden());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(env->cmd_env(i)->isEnabled()) << i;

    env->cmd_test()->click();
    EXPECT_TRUE(env->fr_test()->isHidden());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(env->cmd_env(i)->isEnabled()) << i;
    EXPECT_EQ(visible_panels(), QStringList{"ENV"});
}

TEST_F(EnvTest, PortTestFindsAModemOnCom2AndWaitsASecondPerOpenPort) {
    world.port.open_results[1] = OpenResult{OpenResult::Kind::MissingOrBusy, 2, "busy"};
    // Ports are probed one after the other, so the last opened one is the port being written to.
    // COM2 answers after 200 ms, within the second it is given; COM6 answers after 1500 ms and is
    // listed like a port without a modem.
    world.port.on_write = [this](const QByteArray& bytes) {
        if (world.port.opened_ports.last() == 2 && bytes == "ATV1\r\n")
            world.port.deliver_in(200, "ATV1\r\r\nOK\r\n");
        if (world.port.opened_ports.last() == 6)
            world.port.deliver_in(1500, "OK\r\n"); // too slow to count
    };
    const qint64 started = world.scheduler.now_ms();
    env->cmd_env(1)->click();
    EXPECT_EQ(port_lines(), (QStringList{"COM1 は使えません", "COM2 はモデムが接続されています",
                                         "COM3 はｻﾞｳﾙｽ/Wizとの接続に利用可能です",
                                         "COM4 はｻﾞｳﾙｽ/Wizとの接続に利用可能です",
                                         "COM5 はｻﾞｳﾙｽ/Wizとの接続に利用可能です",
                                         "COM6 はｻﾞｳﾙｽ/Wizとの接続に利用可能です"}));
    // COM1 does not open and costs no time; the other five take 1000 ms each. The early answer on
    // COM2 does not shorten its second.
    EXPECT_EQ(world.scheduler.now_ms() - started, 5000);
    EXPECT_EQ(world.port.writes.size(), 5);
    EXPECT_FALSE(world.port.is_open());
    // The test never touches the stored settings.
    EXPECT_EQ(window->settings(), (Settings{0, 0, 5, 0}));
}

TEST_F(EnvTest, PortTestClosesAPortLeftOpen) {
    ASSERT_TRUE(window->channel().init_port(0));
    const int closes = world.port.close_count;
    world.port.open_results[1] = OpenResult{OpenResult::Kind::MissingOrBusy, 2, "busy"};
    env->cmd_env(1)->click();
    // One close for the port left open, then one for each of COM2 to COM6 after its probe.
    EXPECT_EQ(world.port.close_count, closes + 6);
    // The first entry is the open made by init_port() above, so the probe's own six begin at index
    // 1.
    EXPECT_EQ(world.port.opened_ports.mid(1), (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(world.port.is_open());
}

TEST_F(EnvTest, OtherPortErrorsAreShownAndTheTestGoesOn) {
    world.port.open_results[4] = OpenResult{OpenResult::Kind::OtherError, 13, "broken"};
    env->cmd_env(1)->click();
    // MissingOrBusy is reported in the list alone, while OtherError also brings a message with its
    // code. The line for COM4 reads the same in both cases, and COM5 is still probed.
    EXPECT_EQ(world.dialogs.messages(), QStringList{"エラー 13"});
    ASSERT_EQ(port_lines().size(), 6);
    EXPECT_EQ(port_lines()[3], QStringLiteral("COM4 は使えません"));
    EXPECT_EQ(port_lines()[4], QStringLiteral("COM5 はｻﾞｳﾙｽ/Wizとの接続に利用可能です"));
}

} // namespace
} // namespace korinte::testing
