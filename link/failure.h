#pragma once

#include "services/serial_port.h"

#include <QString>
#include <optional>

namespace korinte {

// Why an operation that talks to the device ended without success. A caller shows it (the
// monitor's status line) or turns it into an exit status, each from this one value. The words
// are the front end's: the window, the command line and the mount each say it in their own.
enum class FailureCause {
    kNone,       // nothing failed, or nothing said why
    kCancelled,  // the user stopped it
    kTimedOut,   // the device did not answer, or stopped answering as the link needs
    kRefused,    // the device refused the request or answered out of turn
    kNotFound,   // the device has no such file
    kPortFailed, // the serial port did not open
    kFileError,  // a PC file could not be read or written
};

// The port that did not open: the number the settings gave and what opening it found.
struct PortProblem {
    int port_number = 0;
    OpenResult result;
};

// What was being done with a PC file when it failed.
enum class FileAction {
    kSave,             // saving what the device sent (cause: the system's reason)
    kSaveChecked,      // the check before saving failed (cause: the file error number)
    kMakeFolder,       // a folder to save into could not be made (path: the folder)
    kRead,             // reading a file to send or a listing (path, cause)
    kFind,             // the file to send is not there (path)
    kFindSelected,     // a file chosen in the bench's list is not there (path)
    kEncodeName,       // the name cannot be written in the device's character set (path: name)
    kReadSendFile,     // a data transfer's file to send cannot be read (path, cause)
    kCopyToWorkFile,   // the file to send cannot be copied into the work file (path, cause)
    kPrepareWorkFile,  // the work file cannot be prepared (path, cause)
    kReadWorkFile,     // the work file cannot be read (path, cause)
    kSendFileTooLarge, // the file to send has more blocks than the link can number (path, size)
    kCreateReceived,   // the received file cannot be created (path, cause)
    kWriteReceived,    // the received file cannot be written (path, cause)
    kKeepCopy,         // a received file's copy cannot be kept (path; cause when the file failed)
};

// A PC file that failed: what was done, with which file, and the system's reason as it gave
// it (its error string, with the error number where there is one).
struct FileProblem {
    FileAction action = FileAction::kSave;
    QString path;
    QString cause;
    qint64 size = 0; // kSendFileTooLarge: the file's size in bytes
};

struct Failure {
    FailureCause cause = FailureCause::kNone;
    std::optional<PortProblem> port; // kPortFailed: which port and why
    std::optional<FileProblem> file; // kFileError: which file and why

    static Failure of(FailureCause cause) { return {cause, std::nullopt, std::nullopt}; }
    static Failure port_failed(const PortProblem& port) {
        return {FailureCause::kPortFailed, port, std::nullopt};
    }
    static Failure file_failed(const FileProblem& file) {
        return {FailureCause::kFileError, std::nullopt, file};
    }
};

} // namespace korinte
