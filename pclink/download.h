#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace korinte {

class SerialChannel;
class PcLinkView;
class MonitorView;

// Payload bytes of file data in one download block (with "RFD" in front, 256 in all).
inline constexpr qint64 kDownloadBlockBytes = 253;

// The device file name sent in block 1: drive, the upper-cased file name of local_path in code
// page 932, and a zero byte; nullopt when the name has no code page 932 form.
std::optional<QByteArray> download_device_name(const QString& local_path, const QByteArray& drive);

// Copies the PC file at local_path (read by its own path) into a drive of the device: opens
// the port, has CFD accepted, sends the name as block 1 and the contents in numbered blocks of
// 253 bytes, and expects "AEX". The port is closed again on every path. Shows a message for a
// missing, unreadable or unencodable file; other failures show none. The channel's failure
// record, begun afresh for this file, says why it failed.
// device_name, when given, is the name the device gets instead (a backup keeps a file without
// an extension as "NOEXT" and gives it back as the device listed it, "NOEXT.").
bool download_file(SerialChannel& channel, PcLinkView& view, MonitorView& monitor,
                   const QString& local_path, const QByteArray& drive,
                   const QByteArray& device_name = {});

} // namespace korinte
