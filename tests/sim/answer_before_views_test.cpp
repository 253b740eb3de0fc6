// The line never waits for the window: every answer the PC owes the device (an ACK, the next
// block, a SYN, the next enquiry or request) is written before any view changes. The views here
// record each call on one timeline with the device's deliveries and the PC's writes.

#include "datacomm/framed_transfer.h"
#include "pclink/download.h"
#include "pclink/pclink_view.h"
#include "pclink/upload.h"
#include "settings/paths.h"
#include "tests/sim/device_on_fake_port.h"
#include "ui/bench_response_text.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korinte::sim {
namespace {

using korinte::testing::DeviceOnFakePort;
using korinte::testing::VirtualWorld;

// One timeline entry. The order of entries carries the meaning, since the check looks at what
// stands between a Device entry and the Pc entry that follows it.
struct Event {
    enum Kind { Device, Pc, View } kind;
    QString what;
    bool all_read = false; // for a view call: the PC had read every byte the device sent
};

class Timeline {
public:
    explicit Timeline(VirtualWorld& w) : w_(w) {}
    void device(const QByteArray& bytes) {
        // Eight bytes in hex are enough to recognise a frame in a failure message. The check goes
        // by the kind of an event, so the shortened text can't change its result.
        events.append({Event::Device, QString::fromLatin1(bytes.left(8).toHex(' '))});
    }
    void pc(const QByteArray& bytes) {
        events.append({Event::Pc, QString::fromLatin1(bytes.left(8).toHex(' '))});
    }
    void view(const QString& what) {
        // Whether input is still waiting has to be sampled at the moment of the call. By the time
        // the events are examined, the port's buffer has long moved on.
        events.append({Event::View, what, w_.port.pending_inbound().isEmpty()});
    }
    // View calls that came after the PC had read the device's last bytes and before the PC's
    // answer to them.
    QStringList views_before_answers() const {
        // Replays the events as a small state machine. The flag `owed` says the device has sent
        // something the PC has not yet answered, and `candidates` holds the view calls made
        // meanwhile. They become findings only if a PC write follows, so calls after the last
        // device bytes of a transfer are not counted.
        QStringList found, candidates;
        bool owed = false;
        for (const Event& e : events) {
            switch (e.kind) {
            case Event::Device:
                owed = true;
                candidates.clear(); // the device's turn went on
                break;
            case Event::Pc:
                // A PC write is the answer, so every view call still held came too early. A write
                // with nothing held, such as the PC's opening enquiry, adds nothing.
                for (const QString& c : candidates)
                    found.append(c + QStringLiteral(" before ") + e.what);
                candidates.clear();
                owed = false;
                break;
            case Event::View:
                // A view call made while device bytes are still unread is let through, because the
                // PC has not yet seen all it has to answer.
                if (owed && e.all_read)
                    candidates.append(e.what);
                break;
            }
        }
        return found;
    }
    int count(Event::Kind kind) const {
        int n = 0;
        for (const Event& e : events)
            n += e.kind == kind;
        return n;
    }
    // Kept in the order the calls happened; the device, the PC and all three views append to this
    // one list.
    QList<Event> events;

private:
    VirtualWorld& w_;
};

class TimelineLinkView : public LinkView {
public:
    explicit TimelineLinkView(Timeline& t) : t_(t) {}
    void set_send_lamp(bool on) override { t_.view(on ? "send lamp on" : "send lamp off"); }
    void set_receive_lamp(bool on) override {
        t_.view(on ? "receive lamp on" : "receive lamp off");
    }
    void append_log(const QString& line) override { t_.view("log " + line); }
    void show_block_no(const QString& text) override { t_.view("block no" + text); }

private:
    Timeline& t_;
};

class TimelineMonitor : public MonitorView {
public:
    explicit TimelineMonitor(Timeline& t) : t_(t) {}
    // The byte count comes in by reference, but this view only reads it, so the caller's counter
    // is the same after the call.
    void update_monitor(MonitorMode mode, qint32& bytes, qint32, qint32, qint16) override {
        t_.view(QStringLiteral("monitor mode %1 +%2").arg(static_cast<int>(mode)).arg(bytes));
    }
    void compute_rate(qint32, qint32, qint32) override { t_.view("rate"); }

private:
    Timeline& t_;
};

class TimelinePcLinkView : public PcLinkView {
public:
    explicit TimelinePcLinkView(Timeline& t) : t_(t) {}
    void show_response(const BenchResponse& shown) override {
        t_.view("response " + bench_response_text(shown));
    }
    void clear_file_list() override { t_.view("clear list"); }
    void add_file_list_line(const FileListEntry& e) override { t_.view("list " + e.text); }
    void add_not_found_line() override { t_.view("list " + not_found_line_text()); }

private:
    Timeline& t_;
};

// Makes the same bytes for the same length, so a test can call it again to get the expected
// content. Letters run A to Z and start over, and every 50th byte is a line feed: indexes 49, 99
// and so on, which gives 60 lines for 3000 bytes.
QByteArray sample(qsizetype n) {
    QByteArray data(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        data[i] = i % 50 == 49 ? '\n' : static_cast<char>('A' + i % 26);
    return data;
}

DeviceFiles device_files() {
    DeviceFiles files;
    files.add_drive("S1");
    files.store("S1", "UP.DAT", sample(3000));
    return files;
}

// 0: an unpaced line; else the device paces both directions at this rate.
class AnswerBeforeViews : public ::testing::TestWithParam<int> {
protected:
    // The members are built before this body runs, so `host` has already put its own handlers on
    // the port and the device. Here the write handler is wrapped and the output handler is
    // replaced.
    AnswerBeforeViews() {
        const auto device_write = w.port.on_write;
        w.port.on_write = [this, device_write](const QByteArray& bytes) {
            // Recorded before the bytes are passed on, because feeding the device may make it
            // reply within the same call. The other way round, the reply would stand on the
            // timeline ahead of the write that caused it.
            timeline.pc(bytes);
            device_write(bytes);
        };
        device.on_output = [this](const QByteArray& bytes) {
            timeline.device(bytes);
            // This handler takes the place of the one `host` installed, so it has to deliver the
            // bytes itself or the PC would receive nothing.
            w.port.deliver(bytes);
        };
        if (GetParam() > 0)
            host.set_line_rate({GetParam(), 10});
        paths.response_path = dir.filePath("KORINTE.$$$");
    }
    QString write_local(const QString& name, const QByteArray& data) const {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(data);
        return path;
    }
    void expect_answers_first(const char* what) {
        // An empty timeline would also have no early view calls. These two counts make sure that a
        // real exchange took place and that the views were really called, so the last check means
        // something.
        EXPECT_GT(timeline.count(Event::Device), 10) << what;
        EXPECT_GT(timeline.count(Event::View), 10) << what;
        EXPECT_EQ(timeline.views_before_answers(), QStringList()) << what;
    }

    // The order of these members matters. Each one refers to those above it, and destruction runs
    // upwards, so `host` can still reach the port and the scheduler when it detaches from them.
    VirtualWorld w;
    VirtualDevice device{device_files()};
    DeviceOnFakePort host{w, device};
    Timeline timeline{w};
    TimelineLinkView link_view{timeline};
    TimelineMonitor monitor{timeline};
    TimelinePcLinkView bench{timeline};
    SerialChannel channel{
        LinkContext{w.port, w.pump, w.clock, w.timer, w.flags, w.settings, link_view, w.dialogs}};
    QTemporaryDir dir;
    Paths paths;
};

TEST_P(AnswerBeforeViews, Upload) {
    w.open_port();
    ASSERT_TRUE(upload_file(channel, bench, monitor, "S1:", "UP.DAT", dir.filePath("UP.DAT")));
    expect_answers_first("upload");
}

TEST_P(AnswerBeforeViews, Download) {
    ASSERT_TRUE(
        download_file(channel, bench, monitor, write_local("DOWN.DAT", sample(3000)), "S1:"));
    // The device's own store knows the drive as "S1", while requests from the PC name it "S1:".
    const DeviceFiles::File* stored = device.files().find("S1", "DOWN.DAT");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->data, sample(3000));
    expect_answers_first("download");
}

TEST_P(AnswerBeforeViews, FramedReceive) {
    device.set_send_data(sample(3000));
    // The receive call below doesn't return until the transfer is over, so the press of the
    // execute key is scheduled beforehand, at 50 ms of virtual time, and falls while the PC is
    // already waiting.
    host.execute_at(50, DeviceMode::FramedSend);
    ASSERT_TRUE(receive_data_framed(channel, monitor, dir.filePath("rec_data.txt")));
    expect_answers_first("framed receive");
}

TEST_P(AnswerBeforeViews, FramedSend) {
    w.settings.TYPE = 1;
    // Here the device is set to receive first, so it is ready when the PC begins to send.
    host.execute(DeviceMode::FramedReceive);
    ASSERT_TRUE(send_data_framed(channel, monitor, paths, write_local("SEND.TXT", sample(3000))));
    expect_answers_first("framed send");
}

// The check itself finds a view call that stands between the device's last byte and the answer.
TEST(AnswerBeforeViewsCheck, FindsAViewBetweenTheDevicesBytesAndTheAnswer) {
    VirtualWorld w;
    Timeline t(w);
    // No port traffic is needed: nothing was delivered to this world's port, so each view call
    // counts as made with everything read. The first write finds nothing held; then 06 arrives,
    // "monitor" is held, and the write of 01 turns it into "monitor before 01".
    t.pc("\x05");
    t.device("\x06");
    t.view("monitor");
    t.pc("\x01");
    EXPECT_EQ(t.views_before_answers(), QStringList{"monitor before 01"});
    t.device("\x06");
    t.view("lamp");
    t.device("\x04"); // the device went on: the lamp was set within its turn
    t.pc("\x06");
    EXPECT_EQ(t.views_before_answers(), QStringList{"monitor before 01"});
}

// Each transfer runs at both settings, because pacing changes how the device's bytes are split up
// in time and so when the views get called.
INSTANTIATE_TEST_SUITE_P(Lines, AnswerBeforeViews, ::testing::Values(0, 9600));

} // namespace
} // namespace korinte::sim
