/*
 * Turns a device command into its wire packet or three-letter name, a file request into its name,
 * and a name back into its command. Both name directions for commands read one table, so they
 * cannot disagree.
 */
#include "pclink/command_buttons.h"

#include "link/frames.h"

namespace korinte {

namespace {

// Indexed by the enum's value, so the order must follow DeviceCommand: kCfd is 2 and gives "CFD".
constexpr const char* kCommandNames[] = {"CFV", "CFF", "CFD", "CFC", "CFU", "CLE"};

} // namespace

const QByteArray& command_packet(DeviceCommand command) {
    const WirePackets& s = wire_packets();
    switch (command) {
    case DeviceCommand::kCfv:
        return s.cfv;
    case DeviceCommand::kCff:
        return s.cff;
    case DeviceCommand::kCfd:
        return s.cfd;
    case DeviceCommand::kCfc:
        return s.cfc;
    case DeviceCommand::kCfu:
        return s.cfu;
    case DeviceCommand::kCle:
        break;
    }
    // Reached by kCle, and by a value outside the enumerators, so every path returns a packet.
    return s.cle;
}

const char* command_name(DeviceCommand command) {
    return kCommandNames[static_cast<int>(command)];
}

const char* request_name(FileRequest request) {
    switch (request) {
    case FileRequest::kRfv:
        return "RFV";
    case FileRequest::kRff:
        return "RFF";
    case FileRequest::kRfd:
        return "RFD";
    case FileRequest::kRfc:
        return "RFC";
    case FileRequest::kRfu:
        break;
    }
    return "RFU";
}

std::optional<DeviceCommand> command_named(const QByteArray& name) {
    for (const DeviceCommand command : kDeviceCommands)
        if (name == command_name(command))
            return command;
    return std::nullopt;
}

} // namespace korinte
