#pragma once

#include <QByteArray>
#include <array>
#include <optional>

namespace korinte {

// The six command packets of the PC link, in the order of wire_packets().
enum class DeviceCommand { kCfv, kCff, kCfd, kCfc, kCfu, kCle };
inline constexpr std::array<DeviceCommand, 6> kDeviceCommands = {
    DeviceCommand::kCfv, DeviceCommand::kCff, DeviceCommand::kCfd,
    DeviceCommand::kCfc, DeviceCommand::kCfu, DeviceCommand::kCle};

// The requests that follow an accepted command: check, listing, download, delete, upload.
enum class FileRequest { kRfv, kRff, kRfd, kRfc, kRfu };

const QByteArray& command_packet(DeviceCommand command);
const char* command_name(DeviceCommand command); // "CFV"
const char* request_name(FileRequest request);   // "RFV"
// The command whose name is given ("CFV", exact case); nullopt for any other text.
std::optional<DeviceCommand> command_named(const QByteArray& name);

// The bench's command buttons cmd_cmd, by index.
enum class CommandButton {
    kCfv = 0,
    kCff = 1,
    kCfd = 2,
    kCfc = 3,
    kCfu = 4,
    kCle = 5,
    kCheck = 6,
    kList = 7,
    kDownload = 8,
    kDelete = 9,
    kUpload = 10,
    kSendCancel = 11,
    kListEveryDrive = 12,
    kSelectAndDownload = 13,
    kCopyDrive = 14,
    kFullBackup = 15,
    kFullRestore = 16,
    kDataSend = 17,
    kDataReceive = 18,
    kClose = 19,
    kKaraZaurusOpening = 20,
};
inline constexpr int kCommandButtonCount = 21;

constexpr int button_index(CommandButton button) {
    return static_cast<int>(button);
}
// The button of a cmd_cmd index; nullopt outside 0 to 20.
constexpr std::optional<CommandButton> button_at(int index) {
    if (index < 0 || index >= kCommandButtonCount)
        return std::nullopt;
    return static_cast<CommandButton>(index);
}

// What a button runs.
enum class ButtonAction {
    kCommand,      // its command packet alone
    kRequest,      // its command, then its request for the drive and pattern boxes
    kFileList,     // its command and request for each line of the file list
    kMacro,        // a macro over whole drives (the backup macros)
    kDataTransfer, // a data-communication transfer through the wizard
    kClose,        // leaves the bench
    kNone,         // nothing: the button stays disabled
};

struct ButtonRow {
    CommandButton button;
    ButtonAction action;
    std::optional<DeviceCommand> command; // the packet it sends first, if any
    std::optional<FileRequest> request;   // the request that follows it, if any
};

// Every button, in index order. A macro's exchanges are those of the operations it strings
// together (listing, upload, download), so its row names none.
inline constexpr std::array<ButtonRow, kCommandButtonCount> kCommandButtons{{
    {CommandButton::kCfv, ButtonAction::kCommand, DeviceCommand::kCfv, std::nullopt},
    {CommandButton::kCff, ButtonAction::kCommand, DeviceCommand::kCff, std::nullopt},
    {CommandButton::kCfd, ButtonAction::kCommand, DeviceCommand::kCfd, std::nullopt},
    {CommandButton::kCfc, ButtonAction::kCommand, DeviceCommand::kCfc, std::nullopt},
    {CommandButton::kCfu, ButtonAction::kCommand, DeviceCommand::kCfu, std::nullopt},
    {CommandButton::kCle, ButtonAction::kCommand, DeviceCommand::kCle, std::nullopt},
    {CommandButton::kCheck, ButtonAction::kRequest, DeviceCommand::kCfv, FileRequest::kRfv},
    {CommandButton::kList, ButtonAction::kRequest, DeviceCommand::kCff, FileRequest::kRff},
    {CommandButton::kDownload, ButtonAction::kFileList, DeviceCommand::kCfd, FileRequest::kRfd},
    {CommandButton::kDelete, ButtonAction::kFileList, DeviceCommand::kCfc, FileRequest::kRfc},
    {CommandButton::kUpload, ButtonAction::kFileList, DeviceCommand::kCfu, FileRequest::kRfu},
    {CommandButton::kSendCancel, ButtonAction::kNone, std::nullopt, std::nullopt},
    {CommandButton::kListEveryDrive, ButtonAction::kMacro, std::nullopt, std::nullopt},
    {CommandButton::kSelectAndDownload, ButtonAction::kFileList, DeviceCommand::kCfd,
     FileRequest::kRfd},
    {CommandButton::kCopyDrive, ButtonAction::kMacro, std::nullopt, std::nullopt},
    {CommandButton::kFullBackup, ButtonAction::kMacro, std::nullopt, std::nullopt},
    {CommandButton::kFullRestore, ButtonAction::kMacro, std::nullopt, std::nullopt},
    {CommandButton::kDataSend, ButtonAction::kDataTransfer, std::nullopt, std::nullopt},
    {CommandButton::kDataReceive, ButtonAction::kDataTransfer, std::nullopt, std::nullopt},
    {CommandButton::kClose, ButtonAction::kClose, std::nullopt, std::nullopt},
    {CommandButton::kKaraZaurusOpening, ButtonAction::kNone, std::nullopt, std::nullopt},
}};

constexpr const ButtonRow& button_row(CommandButton button) {
    return kCommandButtons[static_cast<std::size_t>(button_index(button))];
}

// The table is in index order, so a row is found by its index.
static_assert([] {
    for (int i = 0; i < kCommandButtonCount; ++i)
        if (button_index(kCommandButtons[static_cast<std::size_t>(i)].button) != i)
            return false;
    return true;
}());

} // namespace korinte
