#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace korinte::sim {

// Device file names are upper-case 8.3 names whose bytes on the wire are code page 932; base and
// extension lengths count those bytes. Locally (in memory and on disk) a name is the decoded text.

struct NameResult {
    std::optional<QString> name; // the decoded, upper-cased name, without a trailing full stop
    QString why;                 // why the name was refused
};

// Checks a name received from the PC. Refuses anything that could leave the drive folder or is
// not a plain 8.3 name: separators, "..", control characters, undecodable bytes, wildcards.
NameResult decode_device_name(const QByteArray& wire);

// The same rules for an RFF/RFV pattern, where '*' and '?' are allowed. An empty pattern is "*.*".
NameResult decode_device_pattern(const QByteArray& wire);

// The wire form of a local name, or nullopt when it is not a valid device name.
std::optional<QByteArray> encode_device_name(const QString& name);

// DOS-style matching of a name against a pattern, base and extension apart; ASCII case ignored.
bool matches_pattern(const QString& name, const QString& pattern);

// The listing line of a file as the device sends it: name in columns 1-8, extension 10-12, size
// 14-20 (right-aligned), then the date and time; CR LF at the end. Columns count wire bytes.
QByteArray listing_line(const QString& name, qint64 size, const QDateTime& modified);

// "S1", "FM0", "F1": the drive names the device knows (without the colon).
bool is_drive_name(const QString& drive);

} // namespace korinte::sim
