#pragma once

#include <QString>

namespace korinte {

// The step of a multi-file transfer that the file name line tells of.
enum class TransferStep {
    kListing,   // a drive's listing is fetched; the subject is the drive ("S1:")
    kReceiving, // a device file comes onto the PC; the subject names it ("S1:MEMO.TXT")
    kSending,   // a file goes to the device; the subject is its PC path or its drive and name
    kSavingTo,  // received data goes into the PC file whose path is the subject
};

// What every front end shows of a multi-file transfer as it goes: the step it is at and the
// file or drive it is at, which each front end words itself (the window's lbl_file_name, the
// terminal's progress label).
class TransferProgress {
public:
    virtual ~TransferProgress() = default;
    virtual void show_step(TransferStep step, const QString& subject) = 0;
};

} // namespace korinte
