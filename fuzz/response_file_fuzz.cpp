// The details window's reader of the response file fed arbitrary file contents: one entry per
// line ended by CR (a LF right after it skipped), none holding a CR, and a file made of the
// entries with CR LF ends reads back as the same entries.
#include "fuzz/fuzz_world.h"
#include "pclink/response_lines.h"

#include "link/cp932.h"

using namespace korinte;
using korinte::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = response_file_lines(bytes);

    const qsizetype ends = bytes.count('\r');
    const bool open_last_line =
        !bytes.isEmpty() && !bytes.endsWith('\r') && !bytes.endsWith("\r\n");
    check(lines.size() == ends + (open_last_line ? 1 : 0), "one entry per line");
    for (const QString& line : lines)
        check(!line.contains(QLatin1Char('\r')), "entries hold no line end");

    // Written back in the device's own form, the entries read back the same.
    QByteArray again;
    bool encodable = true;
    for (const QString& line : lines) {
        const auto encoded = to_cp932(line);
        if (!encoded) {
            encodable = false;
            break;
        }
        again += *encoded + "\r\n";
    }
    if (encodable)
        check(response_file_lines(again) == lines, "entries read back the same");
    return 0;
}
