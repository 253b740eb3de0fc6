/*
 * Turns short fault descriptions such as "nak@3x2" or "short=memo.txt:100" into fields of
 * DeviceFaults, and holds the help text for them. parse_fault() tries the counted form with "@"
 * first, then the form with "=", and picks the field by the word in front. Each call handles one
 * description, so several calls on the same DeviceFaults add up, with a later one replacing an
 * earlier one of the same kind except for refuse, which collects. A description that is turned
 * down leaves the faults unchanged.
 */
#include "sim/core/device_config.h"

#include <QRegularExpression>

namespace korinte::sim {

QString parse_fault(const QString& spec, DeviceFaults& faults) {
    static const QRegularExpression counted(QStringLiteral("^([a-z-]+)@(\\d+)(?:x(\\d+))?$"));
    static const QRegularExpression valued(QStringLiteral("^([a-z-]+)=(.+)$"));
    // Everything is matched in lower case, so names and codes are put back into upper case before
    // they are stored. Error texts quote spec as it was given.
    const QString s = spec.trimmed().toLower();
    if (const auto m = counted.match(s); m.hasMatch()) {
        // A missing xN means once, while a written x0 stays 0 and means without end. "nak@3x2"
        // gives {3, 2}, which hits blocks 3 and 4; "nak@3" gives {3, 1}, which hits block 3 only.
        FaultAt at{m.captured(2).toInt(), m.captured(3).isEmpty() ? 1 : m.captured(3).toInt()};
        // Zero would mean "off" in FaultAt. A number too large for int also ends here, because
        // toInt() returns 0 for it.
        if (at.at < 1)
            return QStringLiteral("%1: occurrences count from 1").arg(spec);
        const QString kind = m.captured(1);
        if (kind == QLatin1String("bad-checksum"))
            faults.bad_checksum = at;
        else if (kind == QLatin1String("can-ang"))
            faults.can_refusal = at;
        else if (kind == QLatin1String("noise"))
            faults.noise = at;
        else if (kind == QLatin1String("nak"))
            faults.nak = at;
        else if (kind == QLatin1String("ir-can"))
            faults.ir_can = at;
        else
            return QStringLiteral("%1: unknown fault").arg(spec);
        return {};
    }
    if (const auto m = valued.match(s); m.hasMatch()) {
        const QString kind = m.captured(1);
        const QString value = m.captured(2);
        if (kind == QLatin1String("silence-in") || kind == QLatin1String("short")) {
            // The first group is greedy, so the split is at the last colon: "memo.txt:100" gives
            // the name MEMO.TXT and 100 bytes.
            static const QRegularExpression named(QStringLiteral("^(.+):(\\d+)$"));
            const auto n = named.match(value);
            if (!n.hasMatch())
                return QStringLiteral("%1: give NAME:BYTES").arg(spec);
            const FileFault fault{n.captured(1).toUpper(), n.captured(2).toLongLong()};
            (kind == QLatin1String("short") ? faults.short_upload : faults.silence_in) = fault;
            return {};
        }
        if (kind == QLatin1String("refuse")) {
            static const QStringList requests = {"rfv", "rff", "rfc", "rfu", "rfd"};
            if (!requests.contains(value))
                return QStringLiteral("%1: give one of RFV, RFF, RFC, RFU, RFD").arg(spec);
            faults.refused_requests.append(value.toUpper().toLatin1());
            return {};
        }
        if (kind == QLatin1String("refuse-file")) {
            faults.refused_file = value.toUpper();
            return {};
        }
        if (kind == QLatin1String("slow-ack")) {
            // "200:3" gives 200000 microseconds for the first 3 ACKs. Without the second number
            // its capture is empty and toInt() gives 0, which stands for every ACK.
            static const QRegularExpression counted_ms(QStringLiteral("^(\\d+)(?::(\\d+))?$"));
            const auto n = counted_ms.match(value);
            if (!n.hasMatch())
                return QStringLiteral("%1: give milliseconds, and how many ACKs").arg(spec);
            faults.slow_ack_us = n.captured(1).toLongLong() * 1000;
            faults.slow_acks = n.captured(2).toInt();
            return {};
        }
        if (kind == QLatin1String("noise-bytes")) {
            // fromHex() skips characters that are not hex digits, so the text is checked
            // beforehand; an odd number of digits is refused too.
            static const QRegularExpression hex(QStringLiteral("^([0-9a-f]{2})+$"));
            if (!hex.match(value).hasMatch())
                return QStringLiteral("%1: give the noise as pairs of hex digits").arg(spec);
            faults.noise_bytes = QByteArray::fromHex(value.toLatin1());
            return {};
        }
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        // Zero is a valid count and acts from the start; negative values are refused because -1
        // marks these faults as off.
        if (!ok || n < 0)
            return QStringLiteral("%1: give a byte count").arg(spec);
        if (kind == QLatin1String("silence-after"))
            faults.silence_after_bytes = n;
        else if (kind == QLatin1String("drop-after"))
            faults.drop_after_bytes = n;
        else
            return QStringLiteral("%1: unknown fault").arg(spec);
        return {};
    }
    return QStringLiteral("%1: not a fault description").arg(spec);
}

// This text is separate from the parser, so a new fault kind must be added in both places. The
// noise default shown here likewise repeats the initial value of DeviceFaults::noise_bytes.
QString fault_help() {
    return QStringLiteral(
        "  bad-checksum@K[xN]  the K-th frame the device sends has a wrong checksum\n"
        "  can-ang@K[xN]       the K-th command is refused with a CAN-marked \"ANG\"\n"
        "  noise@K[xN]         noise bytes come before the K-th frame the device sends\n"
        "  noise-bytes=HEX     the noise (default 7fff00009655)\n"
        "  nak@K[xN]           the K-th block the device receives is answered NAK\n"
        "                      (nak@1x0: a NAK storm, every block)\n"
        "  ir-can@K[xN]        infrared block exchange K is cancelled with CAN\n"
        "  silence-after=B     the device falls silent after sending B bytes\n"
        "  drop-after=B        the line drops after the device has sent B bytes\n"
        "  silence-in=NAME:B   the first upload of NAME falls silent after B bytes of it\n"
        "  short=NAME:B        NAME is listed at its size, but its uploads end after B bytes\n"
        "  refuse=CODE         every RFV, RFF, RFC, RFU or RFD request is refused\n"
        "  refuse-file=NAME    every request for NAME is refused\n"
        "  slow-ack=MS[:N]     the device waits MS milliseconds before each ACK it sends\n"
        "                      (:N only before its first N ACKs)\n"
        "  xN repeats a fault for N occurrences, x0 for every one from K on.\n");
}

} // namespace korinte::sim
