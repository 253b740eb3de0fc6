// A cancel pressed during the pause before a refused command goes again.
#include "pclink/command_exchange.h"
#include "tests/pclink/pclink_script.h"
#include "tests/pclink/recording_pclink_view.h"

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

} // namespace
} // namespace korinte
