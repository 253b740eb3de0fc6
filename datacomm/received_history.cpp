#include "datacomm/received_history.h"

#include "link/cp932.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace korinte {

namespace {

// Where a piece of code page 932 text may end so that the next piece decodes on its own: just
// after a byte below 0x40, which is never the second byte of a character. Looks at the bytes
// from `from` on; 0 when there is none.
qsizetype decodable_end(const QByteArray& bytes, qsizetype from) {
    for (qsizetype i = bytes.size(); i > from; --i)
        if (static_cast<quint8>(bytes[i - 1]) < 0x40)
            return i;
    return 0;
}

} // namespace

std::optional<ReceivedCopy> keep_received_data(const QString& app_dir, const QString& received,
                                               const QString& kind, const QDateTime& at,
                                               FileProblem* error, qsizetype piece_bytes) {
    const auto fail = [error](const QString& path,
                              const QFileDevice& file) -> std::optional<ReceivedCopy> {
        if (error)
            *error = {FileAction::kKeepCopy, path, file.errorString()};
        return std::nullopt;
    };
    QFile source(received);
    if (!source.open(QIODevice::ReadOnly))
        return fail(received, source);

    QDir folder(app_dir);
    if (!folder.mkpath(QLatin1String(kReceivedFolderName)) ||
        !folder.cd(QLatin1String(kReceivedFolderName))) {
        if (error)
            *error = {
                FileAction::kKeepCopy, folder.filePath(QLatin1String(kReceivedFolderName)), {}};
        return std::nullopt;
    }
    const QString stamp = at.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    QString base;
    for (int n = 1;; ++n) {
        base =
            stamp + (n == 1 ? QString() : QStringLiteral("_%1").arg(n)) + QLatin1Char('_') + kind;
        if (!folder.exists(base + QStringLiteral(".txt")) &&
            !folder.exists(base + QStringLiteral(".utf8.txt")))
            break;
    }
    ReceivedCopy copy;
    copy.raw_path = folder.filePath(base + QStringLiteral(".txt"));
    copy.text_path = folder.filePath(base + QStringLiteral(".utf8.txt"));

    QSaveFile raw(copy.raw_path);
    QSaveFile text(copy.text_path);
    if (!raw.open(QIODevice::WriteOnly))
        return fail(copy.raw_path, raw);
    if (!text.open(QIODevice::WriteOnly))
        return fail(copy.text_path, text);
    const auto write_text = [&](const QByteArray& bytes) {
        const QString decoded = from_cp932(bytes);
        copy.undecodable += static_cast<int>(decoded.count(QChar::ReplacementCharacter));
        const QByteArray utf8 = decoded.toUtf8();
        return text.write(utf8) == utf8.size();
    };

    QByteArray pending; // read but not yet decoded: the tail of a piece after its last safe end
    const qsizetype step = std::max<qsizetype>(1, piece_bytes);
    for (;;) {
        const QByteArray piece = source.read(step);
        if (piece.isEmpty()) {
            if (source.error() != QFileDevice::NoError)
                return fail(received, source);
            break;
        }
        if (raw.write(piece) != piece.size())
            return fail(copy.raw_path, raw);
        pending += piece;
        // Only the new piece can hold a safe end: what was pending before had none.
        const qsizetype end = decodable_end(pending, pending.size() - piece.size());
        if (end > 0) {
            if (!write_text(pending.first(end)))
                return fail(copy.text_path, text);
            pending.remove(0, end);
        }
    }
    if (!pending.isEmpty() && !write_text(pending))
        return fail(copy.text_path, text);
    if (!raw.commit())
        return fail(copy.raw_path, raw);
    if (!text.commit()) {
        QFile::remove(copy.raw_path);
        return fail(copy.text_path, text);
    }
    return copy;
}

} // namespace korinte
