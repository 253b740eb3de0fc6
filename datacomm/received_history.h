#pragma once

#include "link/failure.h"
#include <QDateTime>
#include <QString>
#include <optional>

namespace korinte {

inline constexpr char kReceivedFolderName[] = "received";

// A receive kept beside rec_data.txt, which the next receive replaces.
struct ReceivedCopy {
    QString raw_path;    // <working folder>/received/<YYYY-MM-DD_HHMMSS>_<kind>.txt, the bytes
    QString text_path;   // the same name ending ".utf8.txt": the text decoded from code page 932
    int undecodable = 0; // characters that could not be decoded, shown as U+FFFD
};

inline constexpr qsizetype kReceivedPieceBytes = 64 * 1024;

// Copies the received file into the history folder and writes its UTF-8 text beside it.
// kind names the transfer ("text", "framed"); a second receive within the same second gets
// "_2" and so on. nullopt, with the reason in error, when a file could not be written.
// The file is read and decoded about piece_bytes at a time, so a large receive is never held
// whole in memory.
std::optional<ReceivedCopy> keep_received_data(const QString& app_dir, const QString& received,
                                               const QString& kind, const QDateTime& at,
                                               FileProblem* error,
                                               qsizetype piece_bytes = kReceivedPieceBytes);

} // namespace korinte
