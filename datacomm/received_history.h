#pragma once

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

// Copies the received file into the history folder and writes its UTF-8 text beside it.
// kind names the transfer ("text", "framed"); a second receive within the same second gets
// "_2" and so on. nullopt, with the reason in error, when a file could not be written.
std::optional<ReceivedCopy> keep_received_data(const QString& app_dir, const QString& received,
                                               const QString& kind, const QDateTime& at,
                                               QString* error);

} // namespace korinte
