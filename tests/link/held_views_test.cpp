// Progress reports held while the device may be owed an answer add up: however many are held
// between two writes, the monitor's counters end at the true totals.

#include "link/held_views.h"
#include "tests/support/virtual_world.h"

#include <gtest/gtest.h>

namespace korinte {
namespace {

using testing::VirtualWorld;

// The start report passes through at once, while progress reports are merged and reach the monitor
// as one call at the next write. With 10 to 50 held, the first write brings done_bytes to 150 and
// the second to 300.
TEST(HeldMonitorTest, ReportsHeldBetweenWritesAddUpToTheTrueTotal) {
    const struct {
        const char* name;
        QList<qint32> held; // the reports between two writes, in bytes
    } cases[] = {
        {"one", {17}},
        {"several", {10, 20, 30, 40, 50}},
        {"many small lines of a fast text receive", QList<qint32>(400, 3)},
        {"with empty reports", {0, 5, 0, 7}},
    };
    for (const auto& c : cases) {
        // A fresh world for each case starts the monitor's counters at zero.
        VirtualWorld w;
        w.open_port();
        qint32 total = 0;
        {
            HeldMonitor monitor(w.channel, w.monitor);
            qint32 none = 0;
            monitor.update_monitor(MonitorMode::kReceiveStart, none, 0, 0, 0);
            for (int round = 0; round < 2; ++round) {
                for (const qint32 step : c.held) {
                    // update_monitor overwrites its byte argument with the running total, so it
                    // gets a copy and the step itself stays usable for the sum.
                    qint32 bytes = step;
                    monitor.update_monitor(MonitorMode::kReceiveProgress, bytes, 0, 1, 0);
                    total += step;
                    EXPECT_EQ(bytes, total) << c.name << ": the running total comes back";
                }
                // One call for the start plus one for each earlier write; the reports of this
                // round have not arrived yet.
                EXPECT_EQ(w.monitor.calls.size(), 1 + round) << c.name << ": held until a write";
                w.channel.send_char('\x06');
                EXPECT_EQ(w.monitor.done_bytes, total) << c.name << " after write " << round;
                // Merging must keep the item count too: each report adds 1, even one of 0 bytes.
                EXPECT_EQ(w.monitor.done_count, (round + 1) * c.held.size()) << c.name;
            }
            // The last reports, held again, are shown before the end.
            qint32 last = 9;
            monitor.update_monitor(MonitorMode::kReceiveProgress, last, 0, 1, 0);
            total += 9;
            monitor.update_monitor(MonitorMode::kReceiveEnd, none, 0, 0, 0);
            EXPECT_EQ(w.monitor.calls.last().mode, static_cast<qint16>(MonitorMode::kReceiveEnd));
        }
        // Neither the end report nor the destruction of the HeldMonitor may add the flushed amount
        // a second time.
        EXPECT_EQ(w.monitor.done_bytes, total) << c.name;
        EXPECT_EQ(w.monitor.done_count, 2 * c.held.size() + 1) << c.name;
    }
}

// Reports that come before any start (a transfer whose start the caller showed itself) still
// add up from nothing.
TEST(HeldMonitorTest, ReportsBeforeAnyStartCountFromZero) {
    VirtualWorld w;
    w.open_port();
    HeldMonitor monitor(w.channel, w.monitor);
    for (const qint32 total : {5, 12}) {
        qint32 bytes = total == 5 ? 5 : 7;
        monitor.update_monitor(MonitorMode::kReceiveProgress, bytes, 0, 1, 0);
        EXPECT_EQ(bytes, total);
    }
    w.channel.send_char('\x06');
    EXPECT_EQ(w.monitor.done_bytes, 12);
}

// A second transfer through the same monitor counts its bytes from nothing again, a send as well
// as a receive.
TEST(HeldMonitorTest, EachStartCountsFromNothingAgain) {
    const struct {
        const char* name;
        MonitorMode start;
        MonitorMode progress;
    } cases[] = {
        {"send", MonitorMode::kSendStart, MonitorMode::kSendProgress},
        {"receive", MonitorMode::kReceiveStart, MonitorMode::kReceiveProgress},
    };
    for (const auto& c : cases) {
        VirtualWorld w;
        w.open_port();
        HeldMonitor monitor(w.channel, w.monitor);
        for (const qint32 step : {10, 7}) {
            qint32 none = 0;
            monitor.update_monitor(c.start, none, 100, 0, 1);
            qint32 bytes = step;
            monitor.update_monitor(c.progress, bytes, 0, 1, 0);
            EXPECT_EQ(bytes, step) << c.name << ": the transfer of " << step << " bytes";
        }
    }
}

TEST(HeldMonitorTest, WhatIsStillHeldIsShownWhenTheTransferEnds) {
    VirtualWorld w;
    {
        HeldMonitor monitor(w.channel, w.monitor);
        qint32 none = 0;
        monitor.update_monitor(MonitorMode::kSendStart, none, 300, 0, 1);
        for (qint32 step : {100, 100, 50}) {
            qint32 bytes = step;
            monitor.update_monitor(MonitorMode::kSendProgress, bytes, 0, 0, 0);
        }
        // Nothing was written to the channel, so the three reports are still held.
        EXPECT_EQ(w.monitor.done_bytes, 0);
    }
    EXPECT_EQ(w.monitor.done_bytes, 250);
    ASSERT_EQ(w.monitor.calls.size(), 2);
    // Leaving the scope flushes what is held as one call of 100 + 100 + 50 bytes, even without a
    // write or an end report.
    EXPECT_EQ(w.monitor.calls[1].bytes, 250);
}

// The rate comes after the bytes it is the rate of: whatever is held is shown before it.
TEST(HeldMonitorTest, WhatIsHeldIsShownBeforeTheRate) {
    VirtualWorld w;
    HeldMonitor monitor(w.channel, w.monitor);
    qint32 none = 0;
    monitor.update_monitor(MonitorMode::kReceiveStart, none, 0, 0, 0);
    for (qint32 step : {100, 50}) {
        qint32 bytes = step;
        monitor.update_monitor(MonitorMode::kReceiveProgress, bytes, 0, 1, 0);
    }
    ASSERT_EQ(w.monitor.done_bytes, 0);
    monitor.compute_rate(0, 2, 150);
    EXPECT_EQ(w.monitor.done_bytes, 150);
    EXPECT_EQ(w.monitor.done_count, 2);
    ASSERT_EQ(w.monitor.rates.size(), 1);
    EXPECT_EQ(w.monitor.rates[0].bytes, 150);
}

} // namespace
} // namespace korinte
