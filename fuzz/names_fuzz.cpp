// Device file names from listing lines: dos_name takes fixed columns, and a local name made from
// any device bytes is either refused or names a file directly inside the working folder.
#include "fuzz/fuzz_world.h"
#include "pclink/device_names.h"

#include <QDir>
#include <QFileInfo>

using namespace korinte;
using korinte::fuzzing::check;

namespace {

void check_local_path(const QString& name) {
    static const QString folder = QDir::tempPath() + QStringLiteral("/korinte-names");
    const auto path = local_path_in(folder, name);
    if (!path)
        return;
    check(is_usable_local_name(name), "only usable names give a path");
    check(name != "." && name != ".." && !name.contains('/') && !name.contains('\\'),
          "a usable name has no separator");
    const QFileInfo info(*path);
    check(info.absolutePath() == QDir(folder).absolutePath(), "the path lies in the folder");
    check(info.fileName() == name, "the path ends with the name");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray line(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray name = dos_name(line);
    check(name.size() <= 12 && name.contains('.'), "eight, a full stop, three");
    check(!name.startsWith(' ') && !name.endsWith(' '), "columns are trimmed");
    if (const auto local = local_name_for_device_name(name))
        check_local_path(*local);
    // The raw bytes as a name, as a device could send one in any reply.
    if (const auto local = local_name_for_device_name(line))
        check_local_path(*local);
    check_local_path(QString::fromUtf8(line));

    int count = 0;
    const qint64 total = selected_total_size({FileListEntry{QString(), line}}, count);
    check(count == 1 && total >= 0 && total <= 9'999'999, "a size of seven columns");
    return 0;
}
