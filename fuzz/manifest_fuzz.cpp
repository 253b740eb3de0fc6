// A backup folder's manifest is outside input: parsing any bytes either refuses them or gives
// entries whose drive names a folder inside the backup, and every device name, restorable or
// not, gives a local name that stays inside its drive folder.
#include "backup/backup_names.h"
#include "backup/manifest.h"
#include "fuzz/fuzz_world.h"
#include "pclink/device_names.h"

#include <QDir>
#include <QFileInfo>

using namespace korinte;
using korinte::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const QString folder = QDir::tempPath() + QStringLiteral("/korinte-manifest");

    // The bytes as a device name, as a listing line could carry them.
    const QString local = backup_local_name(bytes);
    const auto path = local_path_in(folder, local);
    check(path.has_value(), "every device name has a local name inside the folder");
    check(QFileInfo(*path).absolutePath() == QDir(folder).absolutePath(), "directly inside");
    if (is_restorable_device_name(bytes))
        check(!local.startsWith("escaped-"), "a restorable name is stored under its own name");

    const std::optional<Manifest> manifest = parse_manifest(bytes);
    if (!manifest)
        return 0;
    for (const ManifestEntry& entry : manifest->entries) {
        const auto drive = drive_folder_name(entry.drive);
        check(drive.has_value() && *drive == entry.drive, "a drive is letters and digits");
        check(local_path_in(folder, entry.drive).has_value(), "the drive folder is inside");
        check(entry.state != ManifestEntry::State::Ok || entry.sha256.size() == 64,
              "a received file has its SHA-256");
        // A line written back reads the same.
        const auto again = parse_manifest(manifest_line(entry).toUtf8());
        check(again && again->entries.size() == 1 &&
                  again->entries[0].device_name == entry.device_name &&
                  again->entries[0].state == entry.state,
              "a line survives writing and reading");
    }
    return 0;
}
