// The infrared control-frame search fed an arbitrary stream a byte at a time, for each kind it can
// seek, against a plain scan of the whole stream: both find the same frames at the same bytes.
#include "fuzz/fuzz_world.h"

#include "link/frames.h"
#include "link/ir_control_search.h"

#include <QList>

using namespace korinte;
using korinte::fuzzing::check;

namespace {

// Where a frame was found: the offset of its last byte, and its code (or -1 for another kind).
struct Found {
    qsizetype at;
    int code;
    bool operator==(const Found&) const = default;
};

QList<Found> search_byte_by_byte(const QByteArray& stream, char kind) {
    IrControlSearch search(kind);
    QList<Found> found;
    for (qsizetype i = 0; i < stream.size(); ++i) {
        switch (search.feed(stream[i])) {
        case IrControlSearch::Step::kOtherKind:
            found.append({i, -1});
            break;
        case IrControlSearch::Step::kCode:
            found.append({i, static_cast<quint8>(search.code())});
            break;
        case IrControlSearch::Step::kMark:
            check(i >= 4 && stream.sliced(i - 4, 4) == QByteArray(4, '\0') && stream[i] == kIrMark,
                  "a mark follows four zeros");
            break;
        case IrControlSearch::Step::kSearching:
            break;
        }
    }
    return found;
}

// The same search over the whole stream: from where the last frame ended, the first mark that
// four zeros of this stretch precede, then the kind and the code.
QList<Found> scan(const QByteArray& stream, char kind) {
    const QByteArray preamble = QByteArray(4, '\0') + kIrMark;
    QList<Found> found;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = stream.indexOf(preamble, from);
        if (start < 0)
            return found;
        const qsizetype kind_at = start + preamble.size();
        if (kind_at >= stream.size())
            return found;
        if (stream[kind_at] != kind) {
            found.append({kind_at, -1});
            from = kind_at + 1;
            continue;
        }
        if (kind_at + 1 >= stream.size())
            return found;
        found.append({kind_at + 1, static_cast<quint8>(stream[kind_at + 1])});
        from = kind_at + 2;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray stream(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const char kind : {kIrKindControl, kIrKindData})
        check(search_byte_by_byte(stream, kind) == scan(stream, kind),
              "the search finds what a scan of the whole stream finds");
    return 0;
}
