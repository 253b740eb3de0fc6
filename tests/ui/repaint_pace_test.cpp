/*
 * Checks that fields changed in quick succession are held back and repainted together once an
 * interval, first on the pace alone and then through the monitor panel that uses it. A change
 * turns a field's updates off, and a due timer or an explicit release turns them on again. Most
 * timing runs on a clock variable that a test moves by hand, while the timer itself still runs on
 * the real event loop. A step therefore has to set the clock first, then act, and then let the
 * loop run before a due repaint can be seen.
 */
#include "ui/lamp_colours.h"
#include "ui/monitor_panel.h"
#include "ui/repaint_pace.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace korinte::testing {
namespace {

// What happens at a moment of the pace's clock, and what follows.
enum class Act { kChange, kReleaseNow, kLoopRuns };

// One row of a scenario: the clock is set to at_ms, the act is done, and then the two expected
// values are compared.
struct RepaintStep {
    qint64 at_ms;
    Act act;
    bool held_after;   // the field waits for its repaint (its updates off)
    // This is the delay chosen when the hold was last timed, not a countdown: it still reads 240
    // at 1100 after being set at 1010.
    int release_in_ms; // when it is due to repaint; -1: nothing held
};

struct RepaintCase {
    const char* what;
    std::vector<RepaintStep> steps;
};

class RepaintPaceTable : public ::testing::TestWithParam<RepaintCase> {};

TEST_P(RepaintPaceTable, AFieldIsRepaintedAtMostOnceAnInterval) {
    QLabel field;
    qint64 now = 0;
    // The pace reads the time through the lambda, so assigning to now moves its clock without any
    // real waiting.
    RepaintPace pace(250, nullptr, [&now] { return now; });
    for (const RepaintStep& step : GetParam().steps) {
        now = step.at_ms;
        switch (step.act) {
        case Act::kChange:
            pace.changing({&field});
            break;
        case Act::kReleaseNow:
            pace.release_now();
            break;
        case Act::kLoopRuns: // as when the link waits for the device; runs what is due now
            QCoreApplication::processEvents();
            break;
        }
        // The widget's own state and the pace's account of it are checked separately, so neither
        // can drift from the other.
        EXPECT_EQ(!field.updatesEnabled(), step.held_after) << "at " << step.at_ms;
        EXPECT_EQ(pace.holding(), step.held_after) << "at " << step.at_ms;
        EXPECT_EQ(pace.release_in_ms(), step.release_in_ms) << "at " << step.at_ms;
    }
}

// Expected delays are the last repaint plus 250 less the present time. After a repaint at 1000, a
// change at 1010 waits 240. After a release at 1005, a change at 1100 waits 155. At 1300 the
// interval from 1000 has passed, so the delay drops to 0 and the next loop pass repaints. The
// final repeated release shows that releasing with nothing held does no harm.
INSTANTIATE_TEST_SUITE_P(
    Steps, RepaintPaceTable,
    ::testing::Values(RepaintCase{"a change after quiet repaints with the loop's next pass",
                                  {{1000, Act::kChange, true, 0},
                                   {1000, Act::kChange, true, 0},
                                   {1000, Act::kLoopRuns, false, -1}}},
                      RepaintCase{"changes within the interval wait for its end",
                                  {{1000, Act::kChange, true, 0},
                                   {1000, Act::kLoopRuns, false, -1},
                                   {1010, Act::kChange, true, 240},
                                   {1100, Act::kChange, true, 240},
                                   {1100, Act::kLoopRuns, true, 240}}},
                      RepaintCase{"a change after the interval catches up at once",
                                  {{1000, Act::kChange, true, 0},
                                   {1000, Act::kLoopRuns, false, -1},
                                   {1010, Act::kChange, true, 240},
                                   {1300, Act::kChange, true, 0},
                                   {1300, Act::kLoopRuns, false, -1}}},
                      RepaintCase{"a release repaints at once and starts a new interval",
                                  {{1000, Act::kChange, true, 0},
                                   {1005, Act::kReleaseNow, false, -1},
                                   {1100, Act::kChange, true, 155},
                                   {1200, Act::kReleaseNow, false, -1},
                                   {1200, Act::kReleaseNow, false, -1}}}),
    [](const ::testing::TestParamInfo<RepaintCase>& param) {
        return "Case" + std::to_string(param.index);
    });

// The timer fires by real time but the interval is judged by the pace's clock, so on firing early
// the pace has to keep holding and wait again.
TEST(RepaintPace, ATimerThatRunsEarlyWaitsOutTheRestOfTheInterval) {
    QLabel field;
    qint64 now = 1000;
    RepaintPace pace(60, nullptr, [&now] { return now; });
    // Nothing is held yet; the call only starts an interval at 1000, without which the change
    // below would be due at once.
    pace.release_now();
    pace.changing({&field});
    // The clock stands still: however long the timer waits, the interval is never up.
    QTest::qWait(200);
    EXPECT_TRUE(pace.holding());
    EXPECT_FALSE(field.updatesEnabled());
    // Exactly 60 ms after the release: the interval counts as over when it is reached, not only
    // when it is passed.
    now = 1060;
    QTRY_VERIFY_WITH_TIMEOUT(field.updatesEnabled(), 3000);
    EXPECT_FALSE(pace.holding());
}

TEST(RepaintPace, HeldFieldsArePaintedWithTheirLastStateWhenTheIntervalRunsOut) {
    QLabel field(QStringLiteral("0"));
    QLabel other;
    // Without a clock argument the pace uses its own, so the interval runs out in real time.
    RepaintPace pace(30, nullptr);
    pace.release_now();
    // The fields are announced before they are changed, so the new text is set while painting is
    // already off.
    pace.changing({&field, &other});
    field.setText(QStringLiteral("2"));
    EXPECT_FALSE(field.updatesEnabled());
    EXPECT_FALSE(other.updatesEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(field.updatesEnabled() && other.updatesEnabled(), 3000);
    EXPECT_FALSE(pace.holding());
    EXPECT_EQ(field.text(), QStringLiteral("2"));
}

TEST(RepaintPace, AFieldDeletedWhileHeldIsLeftAlone) {
    auto* field = new QLabel;
    qint64 now = 0;
    RepaintPace pace(250, nullptr, [&now] { return now; });
    pace.changing({field});
    now = 10;
    // Announced twice while held, the field must still leave nothing behind that the release would
    // touch after its deletion.
    pace.changing({field});
    delete field;
    pace.release_now();
    EXPECT_FALSE(pace.holding());
}

// The monitor on a clock of the test's own: a transfer's frames at the link's pace.
class MonitorPacing : public ::testing::Test {
public:
    // Passes update_monitor its own copy of bytes and returns that copy as it stands after the
    // call.
    qint32 report(MonitorMode mode, qint32 bytes = 0, qint32 total = 0, qint32 count = 0,
                  qint16 total_count = 0) {
        panel.update_monitor(mode, bytes, total, count, total_count);
        return bytes;
    }
    // True only when all six paced fields accept updates and the panel says it holds nothing.
    bool fields_painted() const {
        for (QWidget* field : std::initializer_list<QWidget*>{
                 panel.lbl_send_size(), panel.lbl_send_num(), panel.p_guage(), panel.s_send(),
                 panel.s_receive(), panel.lbl_guage_receive_status()})
            if (!field->updatesEnabled())
                return false;
        return !panel.repaint_held();
    }
    // One frame of an upload, as the link shows it after its ACK: the lamps, then the report.
    void frame(qint32 bytes) {
        panel.set_lamp(panel.s_receive(), colour_from_bgr(kActiveColour));
        panel.set_lamp(panel.s_send(), colour_from_bgr(kActiveColour));
        panel.set_lamp(panel.s_send(), colour_from_bgr(kIdleColour));
        panel.set_lamp(panel.s_receive(), colour_from_bgr(kIdleColour));
        report(MonitorMode::kReceiveProgress, bytes);
    }

    // Declared before the panel, because members are initialised in order and the panel's clock
    // reads this one.
    qint64 now = 10'000;
    MonitorPanel panel{nullptr, [this] { return now; }};
};

TEST_F(MonitorPacing, FramesFasterThanThePaceKeepEveryCountButRepaintAtThePace) {
    // 64 * 100 is the byte total, so each 64-byte frame is worth exactly one percent of the bar.
    report(MonitorMode::kReceiveStart, 0, 64 * 100, 0, 1);
    EXPECT_TRUE(fields_painted()) << "a start shows itself at once";
    int repaints = 0;
    // A hundred 64-byte frames, one every 38 ms (19 200 bit/s): 3.8 seconds.
    for (int i = 0; i < 100; ++i) {
        // The clock moves before the frame, so the frame is judged at its own time.
        now += 38;
        frame(64);
        EXPECT_EQ(panel.lbl_send_size()->text(), QString::number(64 * (i + 1)));
        // After frame 25, 1600 of 6400 bytes give 25: the values keep up even while their painting
        // is held.
        EXPECT_EQ(panel.p_guage()->shown_value(), i + 1);
        ASSERT_FALSE(fields_painted()) << "a frame's changes wait for the loop";
        QCoreApplication::processEvents(); // the link waits for the next frame
        // Adds 1 when the loop pass let the fields repaint, and 0 while they stay held.
        repaints += fields_painted();
    }
    // One repaint at the first frame 250 ms or more after the one before: every 7th frame.
    EXPECT_EQ(repaints, 100 / 7);
}

TEST_F(MonitorPacing, TheEndOfATransferShowsItsLastValuesAtOnce) {
    const struct {
        const char* what;
        std::function<void(MonitorPacing&)> end;
    } ends[] = {
        {"the close button", [](MonitorPacing& t) { t.panel.set_cancel_closing(); }},
        {"a receive's end", [](MonitorPacing& t) { t.report(MonitorMode::kReceiveEnd); }},
        {"a send's end", [](MonitorPacing& t) { t.report(MonitorMode::kSendEnd); }},
    };
    for (const auto& e : ends) {
        // The start shows at once and so opens a new interval; both frames fall within 10 ms of
        // it.
        report(MonitorMode::kReceiveStart, 0, 1000, 0, 1);
        now += 5;
        frame(200);
        QCoreApplication::processEvents();
        now += 5;
        frame(300);
        panel.set_lamp(panel.s_receive(), colour_from_bgr(kActiveColour));
        QCoreApplication::processEvents();
        ASSERT_FALSE(fields_painted()) << e.what << ": frames within the pace are held";
        now += 5;
        e.end(*this);
        EXPECT_TRUE(fields_painted()) << e.what;
        // The lamp was lit while its painting was held, so its colour must survive the release.
        EXPECT_EQ(panel.s_receive()->colour(), colour_from_bgr(kActiveColour)) << e.what;
        // Carries the clock well past the interval and takes the button out of its closing state,
        // so the next ending starts afresh on the same panel.
        now += 10'000;
        panel.set_cancel_cancelling();
    }
}

TEST(MonitorRepaints, AHeldRepaintShowsTheLastStateWhenTheIntervalRunsOut) {
    // On the process's clock: the held fields come back by their timer, with nothing reported.
    MonitorPanel panel(nullptr);
    qint32 bytes = 0;
    panel.update_monitor(MonitorMode::kReceiveStart, bytes, 1000, 0, 1);
    bytes = 100;
    panel.update_monitor(MonitorMode::kReceiveProgress, bytes, 0, 0, 0);
    panel.set_lamp(panel.s_receive(), colour_from_bgr(kActiveColour));
    ASSERT_TRUE(panel.repaint_held());
    // Waits for up to three intervals of real time, to leave room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(!panel.repaint_held(), 3 * MonitorPanel::kRepaintIntervalMs);
    EXPECT_TRUE(panel.lbl_send_size()->updatesEnabled());
    EXPECT_TRUE(panel.s_receive()->updatesEnabled());
    EXPECT_EQ(panel.lbl_send_size()->text(), QStringLiteral("100"));
    // 100 of 1000 bytes. The progress report passes a total of 0, so the total given at the start
    // must have been kept.
    EXPECT_EQ(panel.p_guage()->shown_value(), 10);
}

} // namespace
} // namespace korinte::testing
