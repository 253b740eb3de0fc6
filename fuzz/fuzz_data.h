#pragma once

// Structured values read off a fuzz input, for the targets whose input is data rather than a
// byte stream: each value takes what it needs from the front, and an input that has run out
// gives zeros and empty texts.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>

namespace korinte::fuzzing {

class FuzzData {
public:
    FuzzData(const std::uint8_t* data, size_t size)
        : bytes_(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)) {}

    std::uint8_t byte() {
        if (at_ >= bytes_.size())
            return 0;
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    bool flag() { return (byte() & 1) != 0; }
    std::uint32_t number() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | byte();
        return value;
    }
    // A length byte, then that many bytes.
    QByteArray bytes() {
        const qsizetype length = std::min<qsizetype>(byte(), bytes_.size() - at_);
        const QByteArray piece = bytes_.mid(at_, length);
        at_ += length;
        return piece;
    }
    QString text() { return QString::fromUtf8(bytes()); }
    QByteArray rest() {
        const QByteArray piece = bytes_.mid(at_);
        at_ = bytes_.size();
        return piece;
    }

private:
    QByteArray bytes_;
    qsizetype at_ = 0;
};

} // namespace korinte::fuzzing
