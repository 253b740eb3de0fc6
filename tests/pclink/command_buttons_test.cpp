/*
 * Checks the tables that tie command names, request names and button indices to the packets and
 * actions behind them. The lookups are called directly, with no port or device, so the tests share
 * no state and need no order. Commands are followed from name to value and back, then on to the
 * packet. The rows of kCommandButtons are then held to their own action: the action decides
 * whether a row carries a command, a request, both or neither.
 */
#include "link/frames.h"
#include "pclink/command_buttons.h"

#include <gtest/gtest.h>

namespace korinte {
namespace {

TEST(CommandButtons, EachCommandIsFoundByItsNameAndSendsItsPacket) {
    const WirePackets& s = wire_packets();
    const struct {
        const char* name;
        DeviceCommand command;
        const QByteArray& packet;
    } commands[] = {
        {"CFV", DeviceCommand::kCfv, s.cfv}, {"CFF", DeviceCommand::kCff, s.cff},
        {"CFD", DeviceCommand::kCfd, s.cfd}, {"CFC", DeviceCommand::kCfc, s.cfc},
        {"CFU", DeviceCommand::kCfu, s.cfu}, {"CLE", DeviceCommand::kCle, s.cle},
    };
    for (const auto& c : commands) {
        EXPECT_STREQ(command_name(c.command), c.name);
        EXPECT_EQ(command_named(c.name), c.command) << c.name;
        EXPECT_EQ(command_packet(c.command), c.packet) << c.name;
    }
    // The lookup takes the exact name: empty text, lower case, a part of a name, a longer name and
    // a request's name find nothing.
    for (const char* other : {"", "cfv", "CF", "CFVX", "RFV"})
        EXPECT_FALSE(command_named(other).has_value()) << other;
}

TEST(CommandButtons, IndicesOutsideTheBenchHaveNoButton) {
    EXPECT_EQ(button_at(0), CommandButton::kCfv);
    EXPECT_EQ(button_at(19), CommandButton::kClose);
    EXPECT_EQ(button_at(20), CommandButton::kKaraZaurusOpening);
    EXPECT_FALSE(button_at(-1).has_value());
    // The count is one past the last valid index, so it must already give no button.
    EXPECT_FALSE(button_at(kCommandButtonCount).has_value());
}

// A button that sends a request sends the command that opens it; the single commands send none.
TEST(CommandButtons, EveryRequestFollowsItsOwnCommand) {
    const struct {
        FileRequest request;
        DeviceCommand command;
        const char* name;
    } pairs[] = {
        {FileRequest::kRfv, DeviceCommand::kCfv, "RFV"},
        {FileRequest::kRff, DeviceCommand::kCff, "RFF"},
        {FileRequest::kRfd, DeviceCommand::kCfd, "RFD"},
        {FileRequest::kRfc, DeviceCommand::kCfc, "RFC"},
        {FileRequest::kRfu, DeviceCommand::kCfu, "RFU"},
    };
    for (const ButtonRow& row : kCommandButtons) {
        EXPECT_EQ(row.command.has_value(), row.action == ButtonAction::kCommand ||
                                               row.action == ButtonAction::kRequest ||
                                               row.action == ButtonAction::kFileList)
            << button_index(row.button);
        EXPECT_EQ(row.request.has_value(),
                  row.action == ButtonAction::kRequest || row.action == ButtonAction::kFileList)
            << button_index(row.button);
        if (!row.request)
            continue;
        // Only the request's own pair is compared, so a request new to the buttons needs a row in
        // pairs to be checked here.
        for (const auto& p : pairs) {
            if (p.request == *row.request) {
                EXPECT_EQ(row.command, p.command) << button_index(row.button);
            }
        }
    }
    for (const auto& p : pairs)
        EXPECT_STREQ(request_name(p.request), p.name);
}

} // namespace
} // namespace korinte
