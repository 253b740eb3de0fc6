// A cancel pressed during the pause before a refused command goes again, and a command the
// device took for part of an exchange given up earlier.
#include "pclink/command_exchange.h"
#include "tests/pclink/pclink_script.h"
#include "tests/pclink/recording_pclink_view.h"

#include <functional>
#include <gtest/gtest.h>

namespace korinte {
namespace {

using namespace testing;

TEST(CommandResendCancel, ACancelDuringThePauseKeepsThePacketBack) {
    VirtualWorld w;
    w.open_port();
    ScriptedDevice device{w.port};
    RecordingPcLinkView bench;
    const QByteArray& cfv = wire_packets().cfv;
    script_frame_and_hand_over(device, cfv, hex("18") + device_frame(1, "ANG") + kEot + kEnq);
    device.expect(hex("05 06 06"));
    // Would the packet go again, the device would accept it.
    script_accepted_command(device, cfv);
    w.cancel_at(1500);
    QByteArray answer;
    EXPECT_FALSE(send_command(w.channel, bench, cfv, answer));
    EXPECT_TRUE(device.error.isEmpty()) << device.error.toStdString();
    EXPECT_EQ(w.port.written(), cfv + hex("04 05 05 06 06"));
    EXPECT_EQ(bench.response, "ANG_ret");
}

// A device still awaiting the next block of a cancelled download acknowledges that block late
// and reads the command as the next one, answering NAK; it has given the download up then, and
// takes the command sent again once the line is quiet.
TEST(CommandResendAfterStaleBytes, ACommandRefusedBeforeItsAnswerGoesOnceMore) {
    const QByteArray& cfd = wire_packets().cfd;
    const struct {
        const char* name;
        std::function<void(ScriptedDevice&)> refusal;
        bool ok;
    } cases[] = {
        {"NAK for the packet", [&](ScriptedDevice& d) { d.expect(cfd, hex("15")); }, true},
        {"a late ACK, then NAK for the hand-over",
         [&](ScriptedDevice& d) { d.expect(cfd, kAck).expect(kEot, hex("15")); }, true},
        {"NAK twice", [&](ScriptedDevice& d) { d.expect(cfd, hex("15")).expect(cfd, hex("15")); },
         false},
    };
    for (const auto& c : cases) {
        VirtualWorld w;
        w.open_port();
        ScriptedDevice device{w.port};
        RecordingPcLinkView bench;
        c.refusal(device);
        if (c.ok)
            script_accepted_command(device, cfd);
        QByteArray answer;
        EXPECT_EQ(send_command(w.channel, bench, cfd, answer), c.ok) << c.name;
        EXPECT_TRUE(device.finished()) << c.name << ": " << device.error.toStdString();
        EXPECT_TRUE(device.error.isEmpty()) << c.name << ": " << device.error.toStdString();
        EXPECT_EQ(w.channel.failure().cause, c.ok ? FailureCause::kNone : FailureCause::kRefused)
            << c.name;
        EXPECT_EQ(w.port.written().count(cfd), 2) << c.name << ": the packet goes twice, no more";
    }
}

// The packet goes again once the line has been quiet a fifth of a second: at once when nothing
// else came, later while the rest of the old exchange still trickles in.
TEST(CommandResendAfterStaleBytes, ThePacketGoesAgainOnceTheLineIsQuiet) {
    const QByteArray& cfd = wire_packets().cfd;
    const struct {
        const char* name;
        QList<qint64> stale_at_ms;
        qint64 again_at_ms;
    } cases[] = {
        {"nothing more", {}, 200},
        {"a byte at 100 ms and another at 300 ms", {100, 300}, 600},
    };
    for (const auto& c : cases) {
        VirtualWorld w;
        w.open_port();
        ScriptedDevice device{w.port};
        RecordingPcLinkView bench;
        device.expect(cfd, hex("15"));
        script_accepted_command(device, cfd);
        for (const qint64 at : c.stale_at_ms)
            w.port.deliver_in(at, hex("15"));
        QByteArray answer;
        EXPECT_TRUE(send_command(w.channel, bench, cfd, answer)) << c.name;
        QList<qint64> sent_at;
        for (const auto& write : w.port.writes)
            if (write.bytes == cfd)
                sent_at.append(write.at_ms);
        EXPECT_EQ(sent_at, (QList<qint64>{0, c.again_at_ms})) << c.name;
    }
}

// A cancel or a time-out that comes while the line settles ends the command there: the packet
// does not go again, though the device would take it.
TEST(CommandResendAfterStaleBytes, AnEndWhileTheLineSettlesKeepsThePacketBack) {
    const QByteArray& cfd = wire_packets().cfd;
    const struct {
        const char* name;
        std::function<void(VirtualWorld&)> end_at_100_ms;
        FailureCause cause;
    } cases[] = {
        {"cancel", [](VirtualWorld& w) { w.cancel_at(100); }, FailureCause::kCancelled},
        {"time-out", [](VirtualWorld& w) { w.channel.start_timeout(100); },
         FailureCause::kTimedOut},
    };
    for (const auto& c : cases) {
        VirtualWorld w;
        w.open_port();
        ScriptedDevice device{w.port};
        RecordingPcLinkView bench;
        device.expect(cfd, hex("15"));
        script_accepted_command(device, cfd);
        c.end_at_100_ms(w);
        QByteArray answer;
        EXPECT_FALSE(send_command(w.channel, bench, cfd, answer)) << c.name;
        EXPECT_TRUE(device.error.isEmpty()) << c.name << ": " << device.error.toStdString();
        EXPECT_EQ(w.port.written(), cfd) << c.name;
        EXPECT_EQ(w.channel.failure().cause, c.cause) << c.name;
    }
}

} // namespace
} // namespace korinte
