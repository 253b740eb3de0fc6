#pragma once

#include <QByteArray>
#include <QString>

namespace korinte {

// What the bench's response display is told as a command goes: what happened, with its data.
// The window puts each into its own words; nothing here is text for people.
enum class BenchResponseKind {
    kCleared,      // a new command starts: the display is emptied
    kExchangeName, // a command packet or request goes out: bytes hold its three letters
    kDeviceAnswer, // the device's answer payload, as received (bytes, code page 932)
    kFileName,     // the device file being fetched, in its printable form (name)
    kListingBlock, // a frame of a listing arrived: block is its number
    kListingEnd,   // a listing's end mark arrived
    kListed,       // a listing is complete and fills the file list
    kFetched,      // a device file arrived whole
    kNotFound,     // the device has no such file, or nothing for the listing
    kBadRequest,   // the device refused or could not carry out a delete
    kRefusedAgain, // a command refused with a CAN-marked answer goes again
    kSending,      // the send list's files start to go out
    kSent,         // every file of the send list went out
    kDeleted,      // every selected device file was deleted
    kReceived,     // every selected device file arrived
    kBackingUp,    // a full backup starts
    kBackedUp,     // a full backup ended complete
    kRestoring,    // a restore starts
    kRestored,     // every file of a restore went back
};

struct BenchResponse {
    BenchResponseKind kind = BenchResponseKind::kCleared;
    QByteArray bytes; // kExchangeName, kDeviceAnswer
    QString name;     // kFileName
    int block = 0;    // kListingBlock

    static BenchResponse of(BenchResponseKind kind) { return {kind, {}, {}, 0}; }
    static BenchResponse exchange(const QByteArray& letters) {
        return {BenchResponseKind::kExchangeName, letters, {}, 0};
    }
    static BenchResponse answer(const QByteArray& payload) {
        return {BenchResponseKind::kDeviceAnswer, payload, {}, 0};
    }
    static BenchResponse file_name(const QString& name) {
        return {BenchResponseKind::kFileName, {}, name, 0};
    }
    static BenchResponse listing_block(int block) {
        return {BenchResponseKind::kListingBlock, {}, {}, block};
    }

    friend bool operator==(const BenchResponse&, const BenchResponse&) = default;
};

} // namespace korinte
