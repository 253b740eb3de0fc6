/*
 * Turns backup records into tab-separated lines and back. Reading goes through parse_manifest,
 * which deals with headers, end lines and blank lines itself, hands the other rows to parse_entry,
 * and stops at the first bad line with its cause and number. Writing needs open, then add for each
 * entry, then finish; the part file takes its final name only after the end line is written and
 * synced. Both directions share the header, end-line and note-key constants, so changing one also
 * changes which existing records can be read.
 */
#include "backup/manifest.h"

#include "backup/backup_layout.h"
#include "backup/backup_names.h"

#include <QDir>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>

namespace korinte {

namespace {

const QString kOldHeader = QStringLiteral(
    "#drive\tname_hex\tname\tlisted_size\tlisted_date\treceived_size\tsha256\tstate");
// Built from kOldHeader, so it must stay below it: objects in one source file are initialized in
// order of definition.
const QString kHeader = kOldHeader + QStringLiteral("\tnote");
const QString kEndComplete = QStringLiteral("#end\tcomplete");
const QString kEndUnfinished = QStringLiteral("#end\tunfinished");
constexpr int kOldFields = 8;
constexpr int kFields = 9;
const QString kFromKey = QStringLiteral("from=");
const QString kPartKey = QStringLiteral("part=");

// Tabs and line ends would break the line apart; the hex column keeps the exact bytes.
QString one_field(const QString& text) {
    QString field = text;
    field.replace(QLatin1Char('\t'), QLatin1Char(' '));
    field.replace(QLatin1Char('\r'), QLatin1Char(' '));
    field.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return field;
}

// An empty field gives -1, meaning no size recorded, where the caller allows it; nullopt means the
// text is malformed.
std::optional<qint64> number_field(const QString& field, bool allow_empty) {
    if (field.isEmpty())
        return allow_empty ? std::optional<qint64>(-1) : std::nullopt;
    // Twelve digits reach 999999999999 at most, which fits in qint64, so toLongLong cannot
    // overflow.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,12}$"));
    if (!digits.match(field).hasMatch())
        return std::nullopt;
    return field.toLongLong();
}

std::optional<ManifestEntry::State> state_from(const QString& name) {
    if (name == QLatin1String("ok"))
        return ManifestEntry::State::Ok;
    if (name == QLatin1String("failed"))
        return ManifestEntry::State::Failed;
    if (name == QLatin1String("absent"))
        return ManifestEntry::State::Absent;
    return std::nullopt;
}

// Returns false in every case, so a parser can record the cause and leave in one statement. The
// line number is left to parse_manifest, which alone knows it.
bool fail(ManifestProblem* why, ManifestProblem::Kind kind, const QString& field = {}) {
    if (why) {
        why->kind = kind;
        why->field = field;
    }
    return false;
}

// The note names an earlier backup only by its folder name, and a kept part only by a name of
// its own folder: neither can point anywhere else.
bool parse_note(const QString& note, ManifestEntry& entry, ManifestProblem* why) {
    if (note.isEmpty())
        return true;
    // The state decides which key is allowed, so entry must already hold its state and device_name
    // when this runs.
    if (note.startsWith(kFromKey) && entry.state == ManifestEntry::State::Ok &&
        is_backup_stamp(note.mid(kFromKey.size()))) {
        entry.from_backup = note.mid(kFromKey.size());
        return true;
    }
    // The expected part name is worked out again from device_name, and only an exact match is
    // taken.
    const QString part = note.mid(kPartKey.size());
    if (note.startsWith(kPartKey) && entry.state == ManifestEntry::State::Failed &&
        part == part_name_for(entry.device_name)) {
        entry.part_name = part;
        return true;
    }
    return fail(why, ManifestProblem::Kind::kNote, note);
}

// fields: how many every row has, as the header said or the first row showed; 0 not yet known.
bool parse_entry(const QString& line, ManifestEntry& entry, int& fields_wanted,
                 ManifestProblem* why) {
    const QStringList fields = line.split(QLatin1Char('\t'));
    // Without a header the first row sets the count. If it has 8 fields, a later row of 9 is
    // refused with fields 9 and wanted 8.
    if (fields_wanted == 0 && (fields.size() == kFields || fields.size() == kOldFields))
        fields_wanted = static_cast<int>(fields.size());
    const int wanted = fields_wanted == 0 ? kFields : fields_wanted;
    if (fields.size() != wanted) {
        if (why) {
            why->fields = fields.size();
            why->wanted = wanted;
        }
        return fail(why, ManifestProblem::Kind::kFieldCount);
    }
    // The drive field is the folder's name exactly: no colon, no blank or line end around it.
    if (drive_folder_name(fields[0]) != fields[0])
        return fail(why, ManifestProblem::Kind::kDrive, fields[0]);
    entry.drive = fields[0];
    // Checked before decoding because fromHex skips characters that are not hex digits and would
    // quietly give another name. An empty field passes, as an absent drive needs it.
    static const QRegularExpression hex(QStringLiteral("^([0-9a-f]{2})*$"));
    if (!hex.match(fields[1]).hasMatch())
        return fail(why, ManifestProblem::Kind::kNameBytes, fields[1]);
    entry.device_name = QByteArray::fromHex(fields[1].toLatin1());
    entry.name = fields[2];
    const auto listed = number_field(fields[3], true);
    const auto received = number_field(fields[5], true);
    if (!listed || !received)
        return fail(why, ManifestProblem::Kind::kSizeNotNumber);
    entry.listed_size = *listed;
    entry.listed_date = fields[4];
    // An empty received size arrives as -1 and becomes 0, while listed_size keeps its -1 for
    // unknown.
    entry.received_size = std::max<qint64>(0, *received);
    static const QRegularExpression sha(QStringLiteral("^([0-9a-f]{64})?$"));
    if (!sha.match(fields[6]).hasMatch())
        return fail(why, ManifestProblem::Kind::kSha256, fields[6]);
    entry.sha256 = fields[6].toLatin1();
    const auto state = state_from(fields[7]);
    if (!state)
        return fail(why, ManifestProblem::Kind::kState, fields[7]);
    entry.state = *state;
    const bool absent = entry.state == ManifestEntry::State::Absent;
    // Refuses both mismatches at once: an absent drive that has a name, and a file that has none.
    if (absent != entry.device_name.isEmpty())
        return fail(why, ManifestProblem::Kind::kAbsentMismatch);
    if (entry.state == ManifestEntry::State::Ok && entry.sha256.isEmpty())
        return fail(why, ManifestProblem::Kind::kOkWithoutSha256);
    // An old row has no fields[8], so the size test must come first.
    return fields.size() == kOldFields || parse_note(fields[8], entry, why);
}

// Does not check the state: from_backup belongs to an Ok entry and part_name to a Failed one,
// otherwise parse_note refuses the line when it is read back.
QString note(const ManifestEntry& entry) {
    if (!entry.from_backup.isEmpty())
        return kFromKey + entry.from_backup;
    if (!entry.part_name.isEmpty())
        return kPartKey + entry.part_name;
    return {};
}

} // namespace

QString state_name(ManifestEntry::State state) {
    switch (state) {
    case ManifestEntry::State::Ok:
        return QStringLiteral("ok");
    case ManifestEntry::State::Absent:
        return QStringLiteral("absent");
    case ManifestEntry::State::Failed:
        break;
    }
    return QStringLiteral("failed");
}

// The order of the fields must match the indexes parse_entry uses. For an absent drive both sizes
// are left empty, even though received_size starts at 0.
QString manifest_line(const ManifestEntry& entry) {
    const bool absent = entry.state == ManifestEntry::State::Absent;
    const auto size = [absent](qint64 n) {
        return absent || n < 0 ? QString() : QString::number(n);
    };
    return QStringList{entry.drive,
                       QString::fromLatin1(entry.device_name.toHex()),
                       one_field(entry.name),
                       size(entry.listed_size),
                       one_field(entry.listed_date),
                       size(entry.received_size),
                       QString::fromLatin1(entry.sha256),
                       state_name(entry.state),
                       note(entry)}
        .join(QLatin1Char('\t'));
}

std::optional<Manifest> parse_manifest(const QByteArray& text, ManifestProblem* why) {
    Manifest manifest;
    bool ended = false;
    int number = 0;
    int fields_wanted = 0; // the old form, before the note column, has one field fewer
    for (QString line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        ++number;
        // A record whose lines end in CR LF reads like one with plain LF.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // The line end after the last line makes split yield one more empty piece, which must not
        // count as text after the end line. Blank lines are still counted, so reported numbers
        // match the file.
        if (line.isEmpty())
            continue;
        if (ended) {
            fail(why, ManifestProblem::Kind::kAfterEndLine);
            if (why)
                why->line = number;
            return std::nullopt;
        }
        if (line == kHeader || line == kOldHeader) {
            fields_wanted = line == kHeader ? kFields : kOldFields;
            continue;
        }
        if (line == kEndComplete || line == kEndUnfinished) {
            manifest.complete = line == kEndComplete;
            ended = true;
            continue;
        }
        // The writer writes no other line that starts with "#": such a line is an end line or a
        // header that was changed, and reading past it would misread the record.
        if (line.startsWith(QLatin1Char('#'))) {
            fail(why, ManifestProblem::Kind::kStrayHashLine, line);
            if (why)
                why->line = number;
            return std::nullopt;
        }
        ManifestEntry entry;
        if (!parse_entry(line, entry, fields_wanted, why)) {
            if (why)
                why->line = number;
            return std::nullopt;
        }
        manifest.entries.append(entry);
    }
    // A record without its end line was cut short: it counts as unfinished.
    if (!ended)
        manifest.complete = false;
    // Empty text also arrives here: a manifest without entries, not complete, rather than an
    // error.
    return manifest;
}

QByteArray whole_lines_of_unended(const QByteArray& text) {
    if (text.isEmpty() || text.endsWith('\n'))
        return text;
    // For "ab\ncd" the last line end is at 2, so the first 3 bytes stay. With no line end at all,
    // -1 + 1 keeps nothing.
    return text.left(text.lastIndexOf('\n') + 1);
}

std::optional<Manifest> read_manifest(const QString& path, ManifestProblem* why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(why, ManifestProblem::Kind::kCannotOpen);
        if (why)
            why->system_error = file.errorString();
        return std::nullopt;
    }
    return parse_manifest(file.readAll(), why);
}

// folder_ is declared before staged_ and so is set first; staged_ must read folder_, because the
// folder parameter has been moved from by then.
ManifestWriter::ManifestWriter(QString folder, DiskSync sync)
    : folder_(std::move(folder)),
      staged_(BackupLayout(folder_).manifest(), StagedFile::Staging::kPartFile),
      sync_(std::move(sync)) {}

bool ManifestWriter::open() {
    staged_.prepare();
    part_.setFileName(staged_.path());
    // Truncate empties a part file already at this path, so a record wanted from it has to be read
    // before open().
    if (!part_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = part_.errorString();
        return false;
    }
    return write(kHeader);
}

bool ManifestWriter::add(const ManifestEntry& entry) {
    return write(manifest_line(entry));
}

bool ManifestWriter::write(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    // A short write counts as a failure. Flushing after each line hands it to the system, so the
    // lines so far outlast the program being stopped.
    if (part_.write(bytes) != bytes.size() || !part_.flush()) {
        error_ = part_.errorString();
        return false;
    }
    return true;
}

// The steps are end line, sync, close, rename, and a failure in one skips the rename. An
// unfinished backup takes the same path, with its own end line.
bool ManifestWriter::finish(bool complete) {
    if (!part_.isOpen())
        return false;
    bool ok = write(complete ? kEndComplete : kEndUnfinished);
    if (ok) {
        // Cleared so that a value left by an earlier call is not reported as the cause of the sync
        // failing; if it is still 0 afterwards, the file's own error text is used.
        errno = 0;
        if (!sync_(part_)) {
            error_ =
                errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : part_.errorString();
            ok = false;
        }
    }
    // Closed whether or not the steps before succeeded, and ahead of the rename, since some
    // systems refuse to rename an open file.
    part_.close();
    if (!ok)
        return false;
    if (!staged_.put_in_place()) {
        error_ = staged_.error_string();
        return false;
    }
    return true;
}

} // namespace korinte
