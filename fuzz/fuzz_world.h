#pragma once

// The virtual-time world for the fuzz targets: the fuzz input becomes the device's byte stream,
// and the port and pump check what the reader does with it.
//
// Input layout: byte 0 = moment of the cancel button (0xFF never, else n * 100 ms of virtual
// time), byte 1 = where the stream is split (low 7 bits, in 128ths) and how late the second part
// comes (high bit: 30 s, past every silence limit; else 200 ms), byte 2 = an option for the
// target, then the device's bytes.

#include "tests/support/virtual_world.h"

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace korinte::fuzzing {

// Aborts the run: libFuzzer reports it as a crash with the input that caused it.
[[noreturn]] inline void broken(const char* invariant) {
    std::fprintf(stderr, "broken invariant: %s\n", invariant);
    std::abort();
}

inline void check(bool holds, const char* invariant) {
    if (!holds)
        broken(invariant);
}

// A port that refuses to hand out more than has been buffered.
class CheckedPort : public testing::FakePort {
public:
    using FakePort::FakePort;
    QByteArray read(qint64 n) override {
        check(n >= 0 && n <= bytes_available(), "read only what is buffered");
        const QByteArray bytes = FakePort::read(n);
        consumed += bytes;
        return bytes;
    }
    QByteArray consumed; // everything the reader took, in order
};

// A pump that notes every wait begun after the cancel button was pressed.
class WatchingPump : public testing::FakePump {
public:
    WatchingPump(testing::VirtualScheduler& s, const LinkFlags& flags)
        : FakePump(s), flags_(flags) {}
    void wait_for_activity(int max_ms) override {
        if (flags_.cancel_requested)
            ++waits_after_cancel;
        FakePump::wait_for_activity(max_ms);
    }
    int waits_after_cancel = 0;

private:
    const LinkFlags& flags_;
};

struct FuzzInput {
    int cancel_at_ms = -1;
    QByteArray early;
    QByteArray late;
    qint64 late_delay_ms = 200;
    std::uint8_t option = 0;
    QByteArray stream() const { return early + late; }
};

inline FuzzInput split_input(const std::uint8_t* data, size_t size) {
    FuzzInput in;
    if (size < 3) {
        in.early = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        return in;
    }
    if (data[0] != 0xFF)
        in.cancel_at_ms = data[0] * 100;
    const QByteArray stream(reinterpret_cast<const char*>(data + 3),
                            static_cast<qsizetype>(size - 3));
    const qsizetype cut = stream.size() * (data[1] & 0x7F) / 128;
    in.early = stream.left(cut);
    in.late = stream.mid(cut);
    in.late_delay_ms = (data[1] & 0x80) != 0 ? 30'000 : 200;
    in.option = data[2];
    return in;
}

struct FuzzWorld {
    explicit FuzzWorld(const FuzzInput& in) {
        scheduler.horizon_ms = 2LL * 3600 * 1000;
        port.open(settings.PORT + 1, line_settings_for(settings, 0));
        port.deliver(in.early);
        if (!in.late.isEmpty())
            port.deliver_in(in.late_delay_ms, in.late);
        if (in.cancel_at_ms >= 0)
            scheduler.schedule_at(in.cancel_at_ms, [this] { channel.request_cancel(); });
    }
    // True when a result of true fits the cancel button: pressed, at most, when nothing more
    // had to be waited for.
    bool success_fits_cancel() const {
        return !flags.cancel_requested || pump.waits_after_cancel == 0;
    }

    testing::VirtualScheduler scheduler;
    testing::FakeClock clock{scheduler};
    testing::FakeTimer timer{scheduler};
    LinkFlags flags;
    WatchingPump pump{scheduler, flags};
    CheckedPort port{scheduler};
    Settings settings;
    testing::RecordingLinkView view;
    testing::RecordingDialogs dialogs;
    testing::RecordingMonitor monitor;
    SerialChannel channel{LinkContext{port, pump, clock, timer, flags, settings, view, dialogs}};
};

} // namespace korinte::fuzzing
