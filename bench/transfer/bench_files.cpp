/*
 * Makes repeatable test data, writes and compares files, and reads the process's peak memory. The
 * data depends only on the size asked for, so runs can be compared.
 */
#include "bench/transfer/bench_files.h"

#include <QFile>

namespace korinte::bench {

QByteArray text_data(qsizetype bytes) {
    QByteArray text;
    for (int n = 0; text.size() < bytes; ++n)
        text += QByteArray("1997/05/") + QByteArray::number(n % 28 + 10) +
                " 10:00-11:00 MEETING ROOM " + QByteArray::number(n) + "\r\n";
    // Leaves room for the final line end, so the size comes out exact: for 50 bytes, two 39-byte
    // lines are cut to 48 and two bytes added.
    text.truncate(bytes - 2);
    return text + "\r\n";
}

QByteArray binary_data(qsizetype bytes) {
    QByteArray data(bytes, '\0');
    quint32 x = 12345;
    for (qsizetype i = 0; i < bytes; ++i) {
        // Wraps modulo 2^32; the low bits of such a generator repeat soonest, so the byte comes
        // from bits 16 to 23.
        x = x * 1103515245u + 12345u;
        data[i] = static_cast<char>(x >> 16);
    }
    return data;
}

bool same_file(const QString& path, const QString& reference) {
    QFile f(path);
    QFile r(reference);
    if (!f.open(QIODevice::ReadOnly) || !r.open(QIODevice::ReadOnly) || f.size() != r.size())
        return false;
    constexpr qint64 kPiece = 64 * 1024;
    for (;;) {
        const QByteArray piece = f.read(kPiece);
        if (piece != r.read(kPiece))
            return false;
        if (piece.isEmpty())
            return true;
    }
}

bool write_file(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

qint64 peak_resident_kb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmHWM:  1234 kB" gives 1234.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace korinte::bench
