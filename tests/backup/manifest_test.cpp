#include "backup/manifest.h"

#include <gtest/gtest.h>

namespace korinte {
namespace {

// An absent drive's line with the drive field given.
QByteArray absent_drive(const QString& drive) {
    ManifestEntry entry;
    entry.drive = drive;
    entry.state = ManifestEntry::State::Absent;
    return manifest_line(entry).toUtf8() + "\n#end\tcomplete\n";
}

TEST(ManifestTest, ADriveFieldIsTheFoldersNameExactly) {
    const struct {
        const char* drive;
        bool read;
    } cases[] = {
        {"S1", true},   {"FM0", true},   {"S1\r", false}, {" S1", false},
        {"S1:", false}, {"../x", false}, {"", false},
    };
    for (const auto& c : cases) {
        const std::optional<Manifest> manifest = parse_manifest(absent_drive(c.drive));
        EXPECT_EQ(manifest.has_value(), c.read) << c.drive;
        if (manifest && c.read) {
            ASSERT_EQ(manifest->entries.size(), 1) << c.drive;
            EXPECT_EQ(manifest->entries[0].drive, QString::fromLatin1(c.drive));
        }
    }
}

} // namespace
} // namespace korinte
