// QtSerialPort leaves its reads alone while a block trickles in at the line's pace, and takes them
// up again before the last byte is due. Measured on a real pseudo-terminal: the waiting thread's
// sleeps (voluntary context switches) are its wake-ups.

#include "platform/qt_event_pump.h"
#include "platform/qt_serial_port.h"
#include "tests/platform/pty_port_fixture.h"

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <thread>

namespace korinte {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::PtyPair;

long thread_sleeps() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// The device's side: writes the chunks, each `gap` after the one before (by the clock, so the
// pace does not drift), and notes when the last one went.
struct Device {
    Device(const PtyPair& pty, int chunks, qsizetype chunk_bytes, std::chrono::microseconds gap)
        : thread([this, &pty, chunks, chunk_bytes, gap] {
              auto next = Clock::now() + 20ms;
              for (int i = 0; i < chunks; ++i) {
                  std::this_thread::sleep_until(next);
                  pty.write_master(QByteArray(chunk_bytes, static_cast<char>('a' + i % 26)));
                  next += gap;
              }
              last_written = Clock::now();
              done = true;
          }) {}
    ~Device() {
        if (thread.joinable())
            thread.join();
    }
    Clock::time_point last_written;
    std::atomic<bool> done{false};
    std::thread thread;
};

struct WaitResult {
    long sleeps = 0;
    double ms_after_last_byte = 0;
    bool complete = false;
};

// Waits for n bytes the way the link does, with the block's size announced.
WaitResult wait_for_block(QtEventPump& pump, QtSerialPort& port, Device& device, qint64 n) {
    port.expect_bytes(n);
    const long before = thread_sleeps();
    QElapsedTimer elapsed;
    elapsed.start();
    while (port.bytes_available() < n && elapsed.elapsed() < 5000)
        pump.wait_for_activity(EventPump::kNoLimit);
    const Clock::time_point seen = Clock::now();
    WaitResult result;
    result.sleeps = thread_sleeps() - before;
    port.expect_bytes(0);
    result.complete = port.bytes_available() >= n;
    device.thread.join();
    result.ms_after_last_byte =
        std::chrono::duration<double, std::milli>(seen - device.last_written).count();
    return result;
}

class SerialReadPause : public testing::PtyPortTest {};

TEST_F(SerialReadPause, ABlockAtTheLinesPaceTakesAFewWakeUpsAndItsLastByteIsSeenAtOnce) {
    // 9600 8N1: a byte every 1.04 ms, 240 bytes in a quarter of a second.
    ASSERT_TRUE(port.open(1, {9600, Parity::None, FlowControl::None}).ok());
    Device device(pty, 240, 1, 1042us);
    const WaitResult r = wait_for_block(pump, port, device, 240);
    ASSERT_TRUE(r.complete);
    // Byte by byte this is one sleep per byte, 240 or more.
    EXPECT_LT(r.sleeps, 60);
    // Reading resumes two byte times before the last byte is due; a busy machine may still be
    // late to it, but not by the pause's length.
    EXPECT_LT(r.ms_after_last_byte, 10.0) << "reading resumed after the last byte was due";
    EXPECT_EQ(port.read(240).size(), 240);
}

// The first arrival of a block, and whether reading then pauses: on a fresh line, after a block
// that trickled in at the line's pace, and after bytes that came faster than the line.
struct Block {
    int pieces;
    qsizetype piece_bytes;
    std::chrono::microseconds gap;
};

TEST_F(SerialReadPause, ALineSeenToTricklePausesAtTheFirstByteOfItsNextBlock) {
    const Block trickle{60, 1, 1042us}; // 9600 8N1: a byte every 1.04 ms
    // 60 bytes in two pieces: too few arrivals to look like a trickle however late they are read.
    const Block burst{2, 30, 200us};
    const struct {
        const char* what;
        std::vector<Block> before;
        qsizetype first_piece; // the first arrival of the next block of 40
        bool paused;
    } cases[] = {
        {"a fresh line", {}, 1, false},
        {"after a trickle, a byte", {trickle}, 1, true},
        {"after a trickle, a larger piece", {trickle}, 10, false},
        {"after a burst", {burst}, 1, false},
        {"after a trickle and then a burst", {trickle, burst}, 1, false},
        {"after a trickle and then a block in one piece", {trickle, {1, 60, 0us}}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(port.open(1, {9600, Parity::None, FlowControl::None}).ok());
        for (const Block& block : c.before) {
            Device device(pty, block.pieces, block.piece_bytes, block.gap);
            const qint64 n = block.pieces * block.piece_bytes;
            ASSERT_TRUE(wait_for_block(pump, port, device, n).complete);
            ASSERT_EQ(port.read(n).size(), n);
        }
        port.expect_bytes(40);
        ASSERT_TRUE(pty.write_master(QByteArray(c.first_piece, 'q')));
        QElapsedTimer waited;
        waited.start();
        while (port.bytes_available() < c.first_piece && waited.elapsed() < 2000)
            pump.wait_for_activity(20);
        // One more turn of the loop, so the arrival's notification has surely run.
        pump.wait_for_activity(1);
        EXPECT_EQ(port.bytes_available(), c.first_piece);
        EXPECT_EQ(port.reading_paused(), c.paused);
        port.expect_bytes(0);
        EXPECT_FALSE(port.reading_paused()) << "the end of the wait takes up reading";
        port.read(c.first_piece);
        port.close();
    }
}

// The device's side of a frame at 19200 8N1: its bytes one at a time, 521 us apart.
constexpr std::chrono::microseconds kByteAt19200{521};

// Warms the line up with a block that trickles in, so the port knows its pace.
void trickle_block(QtEventPump& pump, QtSerialPort& port, const PtyPair& pty,
                   std::chrono::microseconds gap) {
    Device device(pty, 40, 1, gap);
    ASSERT_TRUE(wait_for_block(pump, port, device, 40).complete);
    ASSERT_EQ(port.read(40).size(), 40);
}

TEST_F(SerialReadPause, AHeaderReadOnFromPausesAtItsFirstByteAndAnAnsweredOneDoesNot) {
    // Six bytes at 9600 8N1 take 6 ms: too short a wait to pause before its last byte, but one
    // the program reads on from can be looked at once, when it is all in.
    const struct {
        const char* what;
        ExpectedBytes kind;
        bool paused;
    } cases[] = {
        {"read on from", ExpectedBytes::kContinued, true},
        {"answered", ExpectedBytes::kAnswered, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(port.open(1, {9600, Parity::None, FlowControl::None}).ok());
        trickle_block(pump, port, pty, 1042us);
        port.expect_bytes(6, c.kind);
        ASSERT_TRUE(pty.write_master("h"));
        QElapsedTimer waited;
        waited.start();
        // Short turns: the arrival does not wake the pump, and the pause is over in 7 ms.
        while (port.bytes_available() < 1 && waited.elapsed() < 2000)
            pump.wait_for_activity(1);
        EXPECT_EQ(port.reading_paused(), c.paused);
        // The rest of the header comes; the wait sees all of it, paused or not.
        ASSERT_TRUE(pty.write_master("eader"));
        waited.restart();
        while (port.bytes_available() < 6 && waited.elapsed() < 2000)
            pump.wait_for_activity(EventPump::kNoLimit);
        EXPECT_EQ(port.bytes_available(), 6);
        EXPECT_LT(waited.elapsed(), 50);
        port.expect_bytes(0);
        port.read(6);
        port.close();
    }
}

TEST_F(SerialReadPause, AFrameAtTheLinesPaceWakesTheReaderAFewTimesAndItsEndIsSeenAtOnce) {
    // A frame's header (4 bytes, read on from) and its payload with its sum (40), one stream of
    // bytes at the line's pace: the payload's bytes that come while the header is looked at
    // late do not keep its block from pausing, and its last byte is seen at once.
    ASSERT_TRUE(port.open(1, {19200, Parity::None, FlowControl::None}).ok());
    trickle_block(pump, port, pty, kByteAt19200);
    Device device(pty, 44, 1, kByteAt19200);
    const long before = thread_sleeps();
    QElapsedTimer elapsed;
    elapsed.start();
    port.expect_bytes(4, ExpectedBytes::kContinued);
    while (port.bytes_available() < 4 && elapsed.elapsed() < 5000)
        pump.wait_for_activity(EventPump::kNoLimit);
    port.expect_bytes(0);
    ASSERT_EQ(port.read(4).size(), 4);
    port.expect_bytes(40, ExpectedBytes::kAnswered);
    while (port.bytes_available() < 40 && elapsed.elapsed() < 5000)
        pump.wait_for_activity(EventPump::kNoLimit);
    const Clock::time_point seen = Clock::now();
    const long sleeps = thread_sleeps() - before;
    port.expect_bytes(0);
    device.thread.join();
    ASSERT_EQ(port.bytes_available(), 40);
    // Byte by byte this is 44 sleeps; the header's look, the block's first byte, its resume and
    // its last few bytes are 8 to 11 (more when the machine is busy).
    EXPECT_LE(sleeps, 14);
    const double late_ms =
        std::chrono::duration<double, std::milli>(seen - device.last_written).count();
    EXPECT_LT(late_ms, 10.0) << "reading resumed after the last byte was due";
}

TEST_F(SerialReadPause, AHeaderAtTheLinesPaceHasItsPayloadPausedBeforeItsFirstByte) {
    // A frame's first byte, then its header (4 bytes, read on from) and payload (40) at 9600 8N1.
    // Behind a first byte seen to come at the line's pace, the header's reading pauses before
    // any of it comes; and when its one look finds no more than the line could carry meanwhile,
    // so does the payload's. A device that sent the rest faster is looked at as it comes.
    const struct {
        const char* what;
        qsizetype burst; // bytes after the first one that come at once
        bool payload_paused;
    } cases[] = {
        {"at the line's pace", 0, true},
        {"header and most of the payload at once", 34, false},
    };
    struct Seen {
        bool header_paused = false;
        bool payload_paused = false;
        qsizetype payload = 0;
        double late_ms = 0;
        bool device_kept_pace = false;
    };
    const auto take_frame = [this](qsizetype burst) {
        Seen seen;
        trickle_block(pump, port, pty, 1042us);
        Clock::time_point last_written;
        Clock::duration most_late{};
        std::thread device([&] {
            auto next = Clock::now() + 20ms;
            const auto at = [&](const QByteArray& bytes) {
                std::this_thread::sleep_until(next);
                most_late = std::max(most_late, Clock::now() - next);
                pty.write_master(bytes);
                next += 1042us;
            };
            at("\x01");
            if (burst > 0)
                at(QByteArray(burst, 'b'));
            for (qsizetype i = burst; i < 44; ++i)
                at("p");
            last_written = Clock::now();
        });
        QElapsedTimer elapsed;
        elapsed.start();
        port.expect_bytes(1);
        while (port.bytes_available() < 1 && elapsed.elapsed() < 5000)
            pump.wait_for_activity(EventPump::kNoLimit);
        port.expect_bytes(0);
        port.read(1);
        port.expect_bytes(4, ExpectedBytes::kContinued);
        seen.header_paused = port.reading_paused();
        while (port.bytes_available() < 4 && elapsed.elapsed() < 5000)
            pump.wait_for_activity(EventPump::kNoLimit);
        port.expect_bytes(0);
        port.read(4);
        port.expect_bytes(40);
        seen.payload_paused = port.reading_paused();
        while (port.bytes_available() < 40 && elapsed.elapsed() < 5000)
            pump.wait_for_activity(EventPump::kNoLimit);
        const Clock::time_point all_in = Clock::now();
        port.expect_bytes(0);
        device.join();
        seen.payload = port.read(40).size();
        seen.late_ms = std::chrono::duration<double, std::milli>(all_in - last_written).count();
        // A device thread that fell behind its pace and caught up sent a burst of its own.
        seen.device_kept_pace = most_late < 300us;
        return seen;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(port.open(1, {9600, Parity::None, FlowControl::None}).ok());
        Seen seen;
        for (int attempt = 0; attempt < 8 && !seen.device_kept_pace; ++attempt)
            seen = take_frame(c.burst);
        port.close();
        ASSERT_TRUE(seen.device_kept_pace) << "the machine is too busy to pace a device";
        EXPECT_TRUE(seen.header_paused) << "the header's reading waits for its first byte";
        EXPECT_EQ(seen.payload_paused, c.payload_paused);
        EXPECT_EQ(seen.payload, 40);
        EXPECT_LT(seen.late_ms, 10.0) << "reading resumed after the last byte was due";
    }
}

TEST_F(SerialReadPause, FrameAfterFrameAtTheLinesPaceEachHeaderPausesBeforeItsFirstByte) {
    // Frames one after another at 19200 8N1, as a device sends them: its first byte 3 ms after the
    // last frame, then header (4) and payload (40) at the line's pace. A payload's reading
    // resumes at a moment of the timer's choosing, so the byte after that look may come at once:
    // the line has not got faster for that, and the next header still pauses from its start.
    constexpr int kFrames = 30;
    struct Run {
        int judged = 0;
        std::vector<int> read_byte_by_byte; // frames whose header did not pause
        bool all_read = true;
    };
    const auto run_frames = [this] {
        Run run;
        trickle_block(pump, port, pty, kByteAt19200);
        std::vector<Clock::duration> most_late(kFrames);
        std::thread device([&] {
            auto next = Clock::now() + 20ms;
            for (int f = 0; f < kFrames; ++f) {
                for (int i = 0; i < 45; ++i) {
                    std::this_thread::sleep_until(next);
                    most_late[f] = std::max(most_late[f], Clock::now() - next);
                    pty.write_master(i == 0 ? QByteArray("\x01") : QByteArray("p"));
                    next += kByteAt19200;
                }
                next += 3ms;
            }
        });
        std::vector<bool> header_paused(kFrames);
        QElapsedTimer elapsed;
        elapsed.start();
        const auto take = [&](qint64 n, ExpectedBytes kind) {
            port.expect_bytes(n, kind);
            const bool paused = port.reading_paused();
            while (port.bytes_available() < n && elapsed.elapsed() < 10000)
                pump.wait_for_activity(EventPump::kNoLimit);
            port.expect_bytes(0);
            run.all_read = run.all_read && port.read(n).size() == n;
            return paused;
        };
        for (int f = 0; f < kFrames; ++f) {
            take(1, ExpectedBytes::kAnswered);
            header_paused[f] = take(4, ExpectedBytes::kContinued);
            take(40, ExpectedBytes::kAnswered);
        }
        device.join();
        // Judged only where the device thread kept its pace through this frame and the one
        // before: a thread that fell behind and caught up sent a burst, which rightly ends the
        // pausing.
        for (int f = 1; f < kFrames; ++f) {
            if (most_late[f - 1] > 300us || most_late[f] > 300us)
                continue;
            ++run.judged;
            if (!header_paused[f])
                run.read_byte_by_byte.push_back(f);
        }
        return run;
    };
    // A reader held up by a busy machine finds bytes piled up, which looks like a burst too: a
    // run is taken again then. Taken for a burst, the jittered byte failed every other frame.
    Run run;
    constexpr int kJudgedAtLeast = 10;
    for (int attempt = 0; attempt < 6; ++attempt) {
        ASSERT_TRUE(port.open(1, {19200, Parity::None, FlowControl::None}).ok());
        run = run_frames();
        port.close();
        ASSERT_TRUE(run.all_read);
        if (run.judged >= kJudgedAtLeast && run.read_byte_by_byte.empty())
            break;
    }
    ASSERT_GE(run.judged, kJudgedAtLeast) << "the machine is too busy to pace a device";
    EXPECT_TRUE(run.read_byte_by_byte.empty())
        << "the first of " << run.read_byte_by_byte.size()
        << " frames whose header was read byte by byte: "
        << (run.read_byte_by_byte.empty() ? 0 : run.read_byte_by_byte.front());
}

TEST_F(SerialReadPause, ABlockFasterThanTheLineIsNeverPaused) {
    // Declared 1200 bit/s (8.3 ms a byte), the bytes come in 4 chunks 1 ms apart: a paused read
    // would sit on the last chunk for most of a second.
    ASSERT_TRUE(port.open(1, {1200, Parity::None, FlowControl::None}).ok());
    Device device(pty, 4, 60, 1000us);
    const WaitResult r = wait_for_block(pump, port, device, 240);
    ASSERT_TRUE(r.complete);
    EXPECT_LT(r.ms_after_last_byte, 20.0);
}

TEST_F(SerialReadPause, ABlockInAnAdaptersPacketsIsSeenAsItsLastPacketComes) {
    // A USB adapter hands on what came before its 16 ms latency timer ran out (about 31 bytes
    // at 19200 bit/s), or up to 62 bytes on a faster line: a block comes in a few pieces, each
    // after the bytes in it were due. However the pieces fall, the wait sees the last at once.
    struct Case {
        const char* what;
        qint32 baud;
        int pieces;
        qsizetype piece_bytes;
        std::chrono::microseconds gap;
    };
    const Case cases[] = {
        {"two pieces, 19200", 19200, 2, 62, 32300us},
        {"two pieces, the second on the latency timer", 19200, 2, 31, 16200us},
        {"a block in packets, 19200", 19200, 9, 31, 16100us},
        {"a block in full packets, 115200", 115200, 5, 62, 5400us},
        {"two pieces, 9600", 9600, 2, 31, 16000us},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(port.open(1, {c.baud, Parity::None, FlowControl::None}).ok());
        Device device(pty, c.pieces, c.piece_bytes, c.gap);
        const qint64 n = c.pieces * c.piece_bytes;
        const WaitResult r = wait_for_block(pump, port, device, n);
        ASSERT_TRUE(r.complete);
        EXPECT_LT(r.ms_after_last_byte, 10.0) << "the last piece waited for a paused read";
        EXPECT_EQ(port.read(n).size(), n);
        port.close();
    }
}

TEST_F(SerialReadPause, EndingTheWaitTakesUpReadingAgain) {
    ASSERT_TRUE(port.open(1, {9600, Parity::None, FlowControl::None}).ok());
    {
        // The wait gives up with 100 of 240 bytes in (a cancel, a silence limit).
        Device device(pty, 100, 1, 1042us);
        port.expect_bytes(240);
        QElapsedTimer elapsed;
        elapsed.start();
        while (!device.done && elapsed.elapsed() < 5000)
            pump.wait_for_activity(20);
        port.expect_bytes(0);
    }
    // Whatever the pause held back is read at the next look, and new bytes come at once.
    ASSERT_TRUE(pty.write_master("xyz"));
    QElapsedTimer elapsed;
    elapsed.start();
    while (port.bytes_available() < 103 && elapsed.elapsed() < 1000)
        pump.wait_for_activity(EventPump::kNoLimit);
    EXPECT_EQ(port.bytes_available(), 103);
    EXPECT_LT(elapsed.elapsed(), 50);
}

TEST_F(SerialReadPause, ADeviceThatGoesAwayDuringAPauseClosesThePortOnceReadingResumes) {
    ASSERT_TRUE(port.open(1, {9600, Parity::None, FlowControl::None}).ok());
    port.expect_bytes(240);
    {
        // Half the block trickles in, so the read is paused for most of the rest.
        Device device(pty, 40, 1, 1042us);
        while (!device.done)
            pump.wait_for_activity(5);
    }
    pty.close_master();
    QElapsedTimer elapsed;
    elapsed.start();
    while (port.is_open() && elapsed.elapsed() < 2000)
        pump.wait_for_activity(EventPump::kNoLimit);
    port.expect_bytes(0);
    EXPECT_FALSE(port.is_open());
    // The longest pause is a quarter of a second; the vanished device is seen right after it.
    EXPECT_LT(elapsed.elapsed(), 600);
}

// The device answers each byte it is sent, a millisecond later, with the next of its answers at
// 19200 8N1, byte by byte; and notes when each answer's last byte went and how late its thread
// was to any byte of it.
struct AnsweringDevice {
    AnsweringDevice(const PtyPair& pty, std::vector<QByteArray> to_answer)
        : answers(std::move(to_answer)), last_written(this->answers.size()),
          most_late(this->answers.size()), thread([this, &pty] {
              for (std::size_t a = 0; a < this->answers.size(); ++a) {
                  if (pty.read_master(1, 3000ms).isEmpty())
                      return;
                  auto next = Clock::now() + 1ms;
                  for (const char byte : this->answers[a]) {
                      std::this_thread::sleep_until(next);
                      most_late[a] = std::max(most_late[a], Clock::now() - next);
                      pty.write_master(QByteArray(1, byte));
                      next += kByteAt19200;
                  }
                  last_written[a] = Clock::now();
              }
          }) {}
    ~AnsweringDevice() {
        if (thread.joinable())
            thread.join();
    }
    std::vector<QByteArray> answers;
    std::vector<Clock::time_point> last_written;
    std::vector<Clock::duration> most_late;
    std::thread thread;
};

// A frame as a device answers with it: its first byte, a header (8) and a payload with its sum.
QByteArray frame_answer() {
    return QByteArray("\x01") + QByteArray(8, 'h') + QByteArray(40, 'p');
}

// What the device answers with, and how the program waits for its first byte.
struct Answer {
    QByteArray bytes;
    ExpectedBytes first;
};

TEST_F(SerialReadPause, AFramesFirstByteIsLookedAtWithItsHeaderOnceTheDeviceAnswersSoonWithFrames) {
    // We acknowledge, the device answers. Once it has been seen to begin its frames soon after
    // our byte, the wait for the next frame's first byte pauses at once and looks when its
    // header should be in too: one wake-up for both instead of two. A single byte where a frame
    // was due is seen within that header's time, and the frame after it is timed afresh; a
    // device whose first bytes are never followed by a header is never waited for so; and a
    // byte the program waits for as an answer is seen at once.
    constexpr int kFrames = 12;
    const Answer frame{frame_answer(), ExpectedBytes::kFrameStart};
    struct Seen {
        std::vector<bool> paused;      // the first byte's wait paused at once
        std::vector<bool> with_header; // its header was in when its first byte was read
        std::vector<double> late_ms;   // the answer's last byte seen after it went
        bool device_kept_pace = true;
    };
    const auto exchange = [this](const std::vector<Answer>& answers) {
        Seen seen;
        trickle_block(pump, port, pty, kByteAt19200);
        std::vector<QByteArray> sent;
        for (const Answer& answer : answers)
            sent.push_back(answer.bytes);
        AnsweringDevice device(pty, sent);
        QElapsedTimer elapsed;
        elapsed.start();
        const auto take = [&](qint64 n, ExpectedBytes kind) {
            if (port.bytes_available() >= n)
                return port.read(n);
            port.expect_bytes(n, kind);
            while (port.bytes_available() < n && elapsed.elapsed() < 10000)
                pump.wait_for_activity(EventPump::kNoLimit);
            port.expect_bytes(0);
            return port.read(n);
        };
        for (const Answer& answer : answers) {
            EXPECT_TRUE(port.write(QByteArray(1, '\x06')));
            port.expect_bytes(1, answer.first);
            seen.paused.push_back(port.reading_paused());
            while (port.bytes_available() < 1 && elapsed.elapsed() < 10000)
                pump.wait_for_activity(EventPump::kNoLimit);
            port.expect_bytes(0);
            seen.with_header.push_back(port.bytes_available() >= 9);
            QByteArray got = port.read(1);
            if (got == "\x01") {
                got += take(8, ExpectedBytes::kContinued);
                got += take(40, ExpectedBytes::kAnswered);
            }
            const Clock::time_point all_in = Clock::now();
            EXPECT_EQ(got, answer.bytes);
            seen.late_ms.push_back(
                std::chrono::duration<double, std::milli>(all_in - Clock::time_point{}).count());
        }
        device.thread.join();
        for (std::size_t a = 0; a < answers.size(); ++a) {
            seen.late_ms[a] -= std::chrono::duration<double, std::milli>(device.last_written[a] -
                                                                         Clock::time_point{})
                                   .count();
            seen.device_kept_pace = seen.device_kept_pace && device.most_late[a] < 300us;
        }
        return seen;
    };
    const auto frames_then = [&](std::vector<Answer> after) {
        std::vector<Answer> answers(kFrames, frame);
        answers.insert(answers.end(), after.begin(), after.end());
        return answers;
    };
    const auto ms = [](double value) { return QString::number(value, 'f', 1).toStdString(); };
    // The first way a run falls short, or nothing.
    using Fault = std::function<std::string(const Seen&)>;
    const Fault frames_fault = [&](const Seen& seen) -> std::string {
        if (seen.paused[0] || seen.with_header[0])
            return "the first frame was not timed";
        for (int a = 1; a < kFrames; ++a) {
            const std::string which = "frame " + std::to_string(a);
            if (!seen.paused[a])
                return which + "'s first byte was waited for at once";
            if (!seen.with_header[a])
                return which + " was looked at without its header";
            if (seen.late_ms[a] >= 10.0)
                return which + " was seen " + ms(seen.late_ms[a]) + " ms after its last byte";
        }
        return {};
    };
    const struct {
        const char* what;
        std::vector<Answer> answers;
        Fault fault;
    } cases[] = {
        {"frames, then a single byte where a frame was due, then a frame",
         frames_then({{"\x18", ExpectedBytes::kFrameStart}, frame}),
         [&](const Seen& seen) -> std::string {
             if (const std::string fault = frames_fault(seen); !fault.empty())
                 return fault;
             if (!seen.paused[kFrames])
                 return "the single byte's wait did not pause";
             // Its header's time (8 bytes, 4.2 ms) and a margin after it came.
             if (seen.late_ms[kFrames] >= 12.0)
                 return "the single byte was seen " + ms(seen.late_ms[kFrames]) +
                        " ms after it came";
             if (seen.paused[kFrames + 1])
                 return "the frame after it was not timed afresh";
             return {};
         }},
        {"frames, then a byte waited for as an answer",
         frames_then({{"\x05", ExpectedBytes::kAnswered}}),
         [&](const Seen& seen) -> std::string {
             if (const std::string fault = frames_fault(seen); !fault.empty())
                 return fault;
             if (seen.paused[kFrames])
                 return "the answer's wait paused";
             if (seen.late_ms[kFrames] >= 5.0)
                 return "the answer was seen " + ms(seen.late_ms[kFrames]) + " ms after it came";
             return {};
         }},
        {"single bytes where frames were due",
         std::vector<Answer>(kFrames, {QByteArray("\x18"), ExpectedBytes::kFrameStart}),
         [&](const Seen& seen) -> std::string {
             for (int a = 0; a < kFrames; ++a) {
                 if (seen.paused[a])
                     return "byte " + std::to_string(a) + "'s wait paused";
                 if (seen.late_ms[a] >= 5.0)
                     return "byte " + std::to_string(a) + " was seen " + ms(seen.late_ms[a]) +
                            " ms after it came";
             }
             return {};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A reader held up by a busy machine looks late or times a reply long: such a run is
        // taken again, as is one where the device's thread fell behind its pace.
        std::string fault;
        for (int attempt = 0; attempt < 6; ++attempt) {
            ASSERT_TRUE(port.open(1, {19200, Parity::None, FlowControl::None}).ok());
            const Seen seen = exchange(c.answers);
            port.close();
            fault =
                seen.device_kept_pace ? c.fault(seen) : "the machine is too busy to pace a device";
            if (fault.empty())
                break;
        }
        EXPECT_EQ(fault, "");
    }
}

} // namespace
} // namespace korinte
