#pragma once

#include <QByteArray>
#include <QString>

namespace korinte::bench {

// Text lines of a diary, bytes long, ending in CR LF.
QByteArray text_data(qsizetype bytes);
// Bytes that are not text and not a repeat of a short pattern.
QByteArray binary_data(qsizetype bytes);

// Compares two files a piece at a time: the bench keeps its reference data on disk, not in
// memory, so that the peak memory is the window's.
bool same_file(const QString& path, const QString& reference);
bool write_file(const QString& path, const QByteArray& data);

// This process's peak resident memory (VmHWM) in KB; -1 when unknown.
qint64 peak_resident_kb();

} // namespace korinte::bench
