/*
 * Drives a SerialChannel against simulated devices and simulated time, so waits of many seconds
 * can be checked to the millisecond. A test queues inbound bytes, a cancel or a timer, calls the
 * channel, then looks at the scheduler's time, the port's bytes, the lamp and the dialogs. The
 * channel and the test share the link flags in w.flags, which end waits and also take part in the
 * cause that failure() gives. Tests that send open the port first.
 */
#include "tests/support/virtual_world.h"

#include <gtest/gtest.h>

namespace korinte {
namespace {

using testing::VirtualWorld;

// Each test gets a fresh world, with time at 0. The world must stay declared before the channel
// reference, which is bound to one of its members.
class SerialChannelTest : public ::testing::Test {
protected:
    VirtualWorld w;
    SerialChannel& ch = w.channel;
};

TEST_F(SerialChannelTest, WaitInputForZeroBytesReturnsAtOnce) {
    EXPECT_TRUE(ch.wait_input(0));
    EXPECT_EQ(w.pump.wait_calls, 0);
}

// Three bytes are there, so a wait for three succeeds although both flags are set. A wait for four
// would need more input, and there the flags end it.
TEST_F(SerialChannelTest, BufferedDataWinsOverASetFlag) {
    w.port.deliver("abc");
    w.flags.cancel_requested = true;
    w.flags.timed_out = true;
    EXPECT_TRUE(ch.wait_input(3));
    EXPECT_FALSE(ch.wait_input(4));
}

// A time-out flag left over from earlier ends the wait at time 0. The flag therefore has to be
// cleared before a new exchange, which start_timeout and reset_link_flags do.
TEST_F(SerialChannelTest, AStaleTimeOutEndsAWaitAtOnce) {
    w.port.deliver("a");
    w.flags.timed_out = true;
    EXPECT_FALSE(ch.wait_input(2));
    EXPECT_EQ(w.scheduler.now_ms(), 0);
}

TEST_F(SerialChannelTest, WaitInputReturnsWhenTheBytesArrive) {
    w.port.deliver_in(700, "x");
    w.port.deliver_in(1500, "y");
    EXPECT_TRUE(ch.wait_input(2));
    EXPECT_EQ(w.scheduler.now_ms(), 1500);
}

TEST_F(SerialChannelTest, CancelEndsAWaitWithoutData) {
    w.cancel_at(2500);
    EXPECT_FALSE(ch.wait_input(1));
    EXPECT_EQ(w.scheduler.now_ms(), 2500);
    EXPECT_TRUE(w.flags.cancel_requested);
}

TEST_F(SerialChannelTest, TheTimeOutTimerEndsAWait) {
    ch.start_timeout(4000);
    EXPECT_FALSE(ch.wait_input(1));
    EXPECT_EQ(w.scheduler.now_ms(), 4000);
    EXPECT_TRUE(w.flags.timed_out);
    EXPECT_FALSE(w.timer.is_active());
}

// The second call at 300 ms replaces the first deadline of 500 ms, so the wait ends at 300 + 500 =
// 800 ms.
TEST_F(SerialChannelTest, StartTimeoutRestartsTheFullIntervalAndClearsTheFlag) {
    ch.start_timeout(500);
    w.scheduler.schedule_at(300, [&] { ch.start_timeout(500); });
    w.flags.timed_out = false;
    EXPECT_FALSE(ch.wait_input(1));
    EXPECT_EQ(w.scheduler.now_ms(), 800);

    w.flags.timed_out = true;
    ch.start_timeout(100);
    EXPECT_FALSE(w.flags.timed_out);
}

// The byte at 6000 ms restarts the count, so the wait ends at 6000 + 10000 = 16000 ms even though
// one of the two bytes came.
TEST_F(SerialChannelTest, TheSilenceLimitEndsAWaitAfterTheLastByte) {
    SilenceLimit limit(ch, 10000);
    w.port.deliver_in(6000, "a");
    EXPECT_FALSE(ch.wait_input(2));
    EXPECT_EQ(w.scheduler.now_ms(), 16000);
    EXPECT_TRUE(w.flags.timed_out);
}

TEST_F(SerialChannelTest, TheSilenceLimitIsScopedToItsGuard) {
    {
        SilenceLimit limit(ch, 10000);
        EXPECT_EQ(ch.silence_limit_ms(), 10000);
    }
    EXPECT_EQ(ch.silence_limit_ms(), 0);
}

// The wrong byte is taken from the input, so a second call sees the 0x06 behind it. A caller
// cannot look at the refused byte again.
TEST_F(SerialChannelTest, ExpectCharConsumesAWrongByte) {
    w.port.deliver(QByteArray("\x15\x06", 2));
    EXPECT_FALSE(ch.expect_char(0x06));
    EXPECT_EQ(w.port.pending_inbound(), QByteArray("\x06", 1));
    EXPECT_TRUE(ch.expect_char(0x06));
    EXPECT_TRUE(w.port.pending_inbound().isEmpty());
}

TEST_F(SerialChannelTest, ReadExactWaitsForAllTheBytesAndTakesOnlyThose) {
    w.port.deliver("ab");
    w.port.deliver_in(300, "cde");
    QByteArray out;
    EXPECT_TRUE(ch.read_exact(4, out));
    EXPECT_EQ(out, "abcd");
    EXPECT_EQ(w.scheduler.now_ms(), 300);
    EXPECT_EQ(w.port.pending_inbound(), "e");
}

// The two bytes that did arrive stay in the port and the output keeps its old content, so a failed
// read loses nothing.
TEST_F(SerialChannelTest, ReadExactEndsOnCancelWithoutTakingAPartialRead) {
    w.port.deliver("ab");
    w.cancel_at(200);
    QByteArray out = "unchanged";
    EXPECT_FALSE(ch.read_exact(4, out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_EQ(w.port.pending_inbound(), "ab");
}

TEST_F(SerialChannelTest, SendCharWritesTheOneByte) {
    w.open_port();
    ch.send_char(0x06);
    EXPECT_EQ(w.port.written(), QByteArray("\x06", 1));
    EXPECT_EQ(w.view.send_lamp, (QList<bool>{true, false}));
}

TEST_F(SerialChannelTest, AWrongByteWhereOneWasExpectedIsRecordedAsARefusal) {
    w.port.deliver(QByteArray("\x15", 1));
    EXPECT_FALSE(ch.expect_char(0x06));
    EXPECT_EQ(ch.failure().cause, FailureCause::kRefused);
}

// The file problem is still shown in a dialog, but it does not replace the cause recorded first.
// Once reset_link_flags has cleared the record, the next report is stored and also copied into the
// Failure passed by the caller. A successful init_port clears the record too.
TEST_F(SerialChannelTest, TheFirstRecordedFailureStandsUntilTheNextStart) {
    ch.record_failure(FailureCause::kNotFound);
    const FileProblem first{FileAction::kSave, QStringLiteral("/pc/A.TXT"), "a file failed"};
    ch.report_file_failure(first);
    EXPECT_EQ(ch.failure().cause, FailureCause::kNotFound);
    EXPECT_EQ(w.dialogs.messages(), QStringList{file_problem_message(first)});
    ch.reset_link_flags();
    EXPECT_EQ(ch.failure().cause, FailureCause::kNone);
    Failure kept;
    ch.report_file_failure({FileAction::kRead, QStringLiteral("/pc/B.TXT"), "another"}, &kept);
    ASSERT_TRUE(kept.file);
    EXPECT_EQ(kept.file->cause, "another");
    EXPECT_EQ(ch.failure().cause, FailureCause::kFileError);
    ASSERT_TRUE(ch.failure().file);
    EXPECT_EQ(ch.failure().file->path, "/pc/B.TXT");
    EXPECT_EQ(ch.failure().file->cause, "another");
    EXPECT_TRUE(ch.init_port(0));
    EXPECT_EQ(ch.failure().cause, FailureCause::kNone);
}

// The order of precedence is time-out, cancel, the recorded cause, then the remaining flags. With
// both of the first two set the answer is kTimedOut. A failed link counts as a time-out only when
// nothing was recorded.
TEST_F(SerialChannelTest, ATimeOutOrACancelComesBeforeWhatWasRecorded) {
    const struct {
        const char* name;
        LinkFlags flags;
        bool refusal_recorded;
        FailureCause cause;
    } cases[] = {
        {"nothing", {}, false, FailureCause::kNone},
        {"a record", {}, true, FailureCause::kRefused},
        {"timed out", {.timed_out = true}, true, FailureCause::kTimedOut},
        {"cancelled", {.cancel_requested = true}, true, FailureCause::kCancelled},
        {"both", {.cancel_requested = true, .timed_out = true}, false, FailureCause::kTimedOut},
        {"link failed", {.link_failed = true}, false, FailureCause::kTimedOut},
        {"link failed after a record", {.link_failed = true}, true, FailureCause::kRefused},
        {"device's CAN", {.can_received = true}, false, FailureCause::kRefused},
    };
    for (const auto& c : cases) {
        // Clears the cause recorded by the previous case, which would otherwise stand. The case's
        // own flags are set last because this call would wipe them.
        ch.reset_link_flags();
        if (c.refusal_recorded)
            ch.record_failure(FailureCause::kRefused);
        w.flags = c.flags;
        EXPECT_EQ(ch.failure().cause, c.cause) << c.name;
    }
}

TEST_F(SerialChannelTest, SendTextWaitsForTheQueueAndSwitchesTheLamp) {
    w.open_port();
    w.port.drain_ms_per_byte = 1.0;
    ch.send_text(QByteArray(100, 'x'));
    EXPECT_EQ(w.scheduler.now_ms(), 100);
    EXPECT_EQ(w.port.written(), QByteArray(100, 'x'));
    EXPECT_EQ(w.view.send_lamp, (QList<bool>{true, false}));
}

// The whole block would need 1000 * 10 = 10000 ms; the cancel cuts the wait at 250 ms. Two lamp
// changes, on and off, show that the early return also switches it back.
TEST_F(SerialChannelTest, CancelEndsALongSendTextAndTheLampReturnsToIdle) {
    w.open_port();
    w.port.drain_ms_per_byte = 10.0;
    w.cancel_at(250);
    ch.send_text(QByteArray(1000, 'x'));
    EXPECT_EQ(w.scheduler.now_ms(), 250);
    EXPECT_FALSE(w.view.send_active());
    EXPECT_EQ(w.view.send_lamp.size(), 2);
}

// A pseudo-terminal that fronts a real line (a network serial server, socat) takes a block at
// once: the send does not wait for the line, and the limits that follow still count from the
// moment its last byte is due off the line at 300 bit/s.
TEST(SerialChannelLineTime, LimitsCountFromTheLastByteDueOffTheLine) {
    const struct {
        const char* name;
        bool silence_limit; // else the time-out timer
        qint64 answer_after_due_ms;
        bool answered;
    } cases[] = {
        {"silence limit, answer 1.5 s after", true, 1500, true},
        {"silence limit, answer 10.5 s after", true, 10500, false},
        {"time-out, answer 3.5 s after", false, 3500, true},
        {"time-out, answer 4.5 s after", false, 4500, false},
    };
    for (const auto& c : cases) {
        VirtualWorld w;
        w.settings.SPEED = 0; // 300 bit/s, 10 bits a byte
        w.port.line_time = true;
        w.port.reports_queue_only = true;
        w.open_port();
        SerialChannel& ch = w.channel;
        // A limit of 0 means none, so in the time-out cases only the timer can end the wait. The
        // answers at 1.5 s and 10.5 s need kDeviceSilenceLimitMs to lie between them.
        const SilenceLimit limit(ch, c.silence_limit ? kDeviceSilenceLimitMs : 0);
        const QByteArray block(263, 'b');
        const qint64 due_ms = 8767; // 263 bytes * 10 bits / 300 bit/s, rounded up
        ch.send_text(block);
        EXPECT_EQ(w.scheduler.now_ms(), 0) << c.name << ": the send waits for no line time";
        // Started at time 0 while the block is still due on the line, so the timer runs out at
        // 8767 + 4000 = 12767 ms. An answer at 12267 ms is in time, one at 13267 ms is not.
        if (!c.silence_limit)
            ch.start_timeout(4000);
        w.port.deliver_in(due_ms + c.answer_after_due_ms, "\x06");
        EXPECT_EQ(ch.wait_input(1), c.answered) << c.name;
        EXPECT_EQ(w.flags.timed_out, !c.answered) << c.name;
        if (!c.answered) {
            EXPECT_EQ(w.scheduler.now_ms(),
                      due_ms + (c.silence_limit ? kDeviceSilenceLimitMs : 4000))
                << c.name;
        }
    }
}

TEST_F(SerialChannelTest, SendTextOfNothingReturnsWhenTheQueueIsEmpty) {
    w.open_port();
    ch.send_text({});
    EXPECT_EQ(w.scheduler.now_ms(), 0);
    EXPECT_FALSE(w.view.send_active());
}

// The first three are the settings and the flow argument given to init_port, the rest what the
// port must be opened with.
struct LineCase {
    qint16 type, speed, flow;
    qint32 baud;
    Parity parity;
    FlowControl flow_control;
};

TEST_F(SerialChannelTest, InitPortOpensTheConfiguredPortWithItsLineSettings) {
    const LineCase cases[] = {
        {0, 0, 0, 300, Parity::None, FlowControl::None},
        {0, 5, 0, 9600, Parity::None, FlowControl::None},
        {0, 6, 1, 19200, Parity::None, FlowControl::XonXoff},
        {1, 6, 0, 9600, Parity::Odd, FlowControl::None}, // infrared ignores the speed
        {1, 0, 1, 9600, Parity::Odd, FlowControl::XonXoff},
    };
    // The setting counts from zero while ports are numbered from one, so 2 opens port 3.
    w.settings.PORT = 2;
    for (const auto& c : cases) {
        w.settings.TYPE = c.type;
        w.settings.SPEED = c.speed;
        ASSERT_TRUE(ch.init_port(c.flow));
        EXPECT_EQ(w.port.opened_ports.last(), 3);
        EXPECT_EQ(w.port.opened_settings.last().baud, c.baud);
        EXPECT_EQ(w.port.opened_settings.last().parity, c.parity);
        EXPECT_EQ(w.port.opened_settings.last().flow, c.flow_control);
    }
    EXPECT_TRUE(w.dialogs.shown.isEmpty());
}

TEST_F(SerialChannelTest, InitPortClosesAnOpenPortFirst) {
    ASSERT_TRUE(ch.init_port(0));
    // Taken after the first open, so only the close made by the second call is counted.
    const int closes = w.port.close_count;
    ASSERT_TRUE(ch.init_port(0));
    EXPECT_EQ(w.port.close_count, closes + 1);
    EXPECT_EQ(w.port.opened_ports.size(), 2);
}

TEST_F(SerialChannelTest, AMissingPortShowsItsNumber) {
    w.settings.PORT = 3;
    // Keyed by the port number, which is the setting 3 plus one. The result names no device, so
    // the message is the fixed text alone, and failure_message gives the same words later from the
    // recorded failure.
    w.port.open_results[4] = {OpenResult::Kind::MissingOrBusy, 0, "No such file"};
    EXPECT_FALSE(ch.init_port(0));
    EXPECT_FALSE(ch.is_open());
    ASSERT_EQ(w.dialogs.messages().size(), 1);
    EXPECT_EQ(w.dialogs.messages().first(),
              QStringLiteral("シリアルポート Com4は使えません\n"
                             "他のデバイスが利用しているか、シリアルポートそのものが存在しません"));
    EXPECT_EQ(ch.failure().cause, FailureCause::kPortFailed);
    EXPECT_EQ(failure_message(ch.failure()), w.dialogs.messages().first());
    ASSERT_TRUE(ch.failure().port);
    EXPECT_EQ(ch.failure().port->port_number, 4);
}

TEST_F(SerialChannelTest, OtherOpenFailuresShowTheErrorNumber) {
    w.port.open_results[1] = {OpenResult::Kind::OtherError, 12, "Unsupported operation"};
    EXPECT_FALSE(ch.init_port(0));
    EXPECT_EQ(w.dialogs.messages(), QStringList{QStringLiteral("init_port でエラー、コード 12")});
}

TEST_F(SerialChannelTest, ResetLinkFlagsClearsAllFour) {
    w.flags = {true, true, true, true};
    ch.reset_link_flags();
    EXPECT_FALSE(w.flags.cancel_requested || w.flags.timed_out || w.flags.link_failed ||
                 w.flags.can_received);
}

// A cancel that is already set does not shorten this wait, unlike wait_input. Fractions count:
// 0.25 adds 250 ms.
TEST_F(SerialChannelTest, WaitSecondsLastsTheRequestedTimeAndIgnoresFlags) {
    w.flags.cancel_requested = true;
    ch.wait_seconds(3);
    EXPECT_EQ(w.scheduler.now_ms(), 3000);
    ch.wait_seconds(0.25);
    EXPECT_EQ(w.scheduler.now_ms(), 3250);
}

// The clock gives seconds of the day and falls back to zero at midnight: 86399 + 3 reads as 2. A
// deadline compared without allowing for that would never be reached. The pause then runs from 2
// to 4 on the new day.
TEST_F(SerialChannelTest, SecondsWaitsAcrossMidnightStillLastTheirTime) {
    w.clock.start_of_day_seconds = 86400.0 - 1.0; // one second before midnight
    ch.wait_seconds(3);
    EXPECT_EQ(w.scheduler.now_ms(), 3000);
    EXPECT_NEAR(w.clock.seconds_since_midnight(), 2.0, 1e-9);
    ch.pause_seconds(2);
    EXPECT_EQ(w.scheduler.now_ms(), 5000);
}

// The pause may be up to half a second shorter or longer than asked, as its end is a whole second:
// from 100.3 to 102 is 1700 ms.
TEST_F(SerialChannelTest, PauseSecondsEndsAtTheRoundedSecondOfTheDay) {
    w.clock.start_of_day_seconds = 100.3;
    ch.pause_seconds(2); // deadline round(102.3) = 102
    EXPECT_EQ(w.scheduler.now_ms(), 1700);
}

// Were the timer left running, it would later set the time-out flag, and failure() would then
// report a time-out instead of the cancel.
TEST_F(SerialChannelTest, RequestCancelSetsTheFlagAndStopsTheTimer) {
    ch.start_timeout(500);
    ch.request_cancel();
    EXPECT_TRUE(w.flags.cancel_requested);
    EXPECT_FALSE(w.timer.is_active());
}

} // namespace
} // namespace korinte
