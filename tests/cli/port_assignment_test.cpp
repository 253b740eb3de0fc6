// ports --assign: COMn is pointed only at a character device, by an absolute path, and a path
// that is refused leaves the earlier link as it was.
#include "cli/port_listing.h"
#include "platform/port_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace korinte::cli {
namespace {

// Reads the link's own text, one step and unresolved, so a relative target or a link to a link
// would show as it is. readlink adds no closing zero, so the length is passed on. A missing path
// or one that is no link gives an empty string.
QString link_target(const QString& link) {
    char buffer[4096];
    const ssize_t length =
        ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer - 1);
    return length > 0 ? QFile::decodeName(QByteArray(buffer, length)) : QString();
}

// COM2 starts out linked to /dev/zero, which no case assigns, so an unchanged link can be told
// from a new one.
class PortAssignmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        settings = temp.filePath(QStringLiteral("config/korinte/"));
        ASSERT_TRUE(QDir().mkpath(settings + QStringLiteral("dosdevices")));
        link = dosdevices_link_path(2, settings);
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));
        // The current folder belongs to the whole process: it is put back in TearDown, before the
        // temporary folder that may be the current one is removed.
        saved_folder = QDir::currentPath();
    }
    void TearDown() override { QDir::setCurrent(saved_folder); }

    QTemporaryDir temp;
    QString settings, link, saved_folder;
};

struct RefusedCase {
    const char* name;
    const char* target;
    const char* says;
};

// Prints the name in place of the raw bytes GoogleTest would show for a plain struct.
void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedAssignmentTest : public PortAssignmentTest,
                              public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedAssignmentTest, IsRefusedAndTheEarlierLinkStays) {
    const RefusedCase& c = GetParam();
    // Relative targets start from a/b in the temporary folder. The eight steps up in the table
    // reach the root from at most eight levels deep, and further steps up at the root stay there.
    ASSERT_TRUE(QDir::setCurrent(temp.path()));
    ASSERT_TRUE(QDir().mkpath(temp.filePath(QStringLiteral("a/b"))));
    ASSERT_TRUE(QDir::setCurrent(temp.filePath(QStringLiteral("a/b"))));
    const QString why = assign_com_port(settings, 2, QString::fromUtf8(c.target));
    EXPECT_TRUE(why.contains(QString::fromUtf8(c.says))) << why.toStdString();
    // The refusal must come before the old link is removed or replaced.
    EXPECT_EQ(link_target(link), QStringLiteral("/dev/zero"));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RefusedAssignmentTest,
    ::testing::Values(RefusedCase{"Empty", "", "give the device path COM2 is to open"},
                      RefusedCase{"AFileUpTheTree", "../../../../../../../../etc/passwd",
                                  "/etc/passwd is not a serial port"},
                      RefusedCase{"AFolder", "/dev", "/dev is not a serial port"},
                      RefusedCase{"Missing", "ttyNOPE", "ttyNOPE: "}),
    [](const ::testing::TestParamInfo<RefusedCase>& param_info) {
        return std::string(param_info.param.name);
    });

// From /dev, null becomes /dev/null. An empty string from assign_com_port means success, and
// reading the port's path back gives the same device.
TEST_F(PortAssignmentTest, ARelativePathIsStoredAbsoluteFromTheCurrentFolder) {
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral("/dev")));
    EXPECT_EQ(assign_com_port(settings, 2, QStringLiteral("null")), QString());
    EXPECT_EQ(link_target(link), QStringLiteral("/dev/null"));
    EXPECT_EQ(serial_device_path(2, settings), QStringLiteral("/dev/null"));
}

// COM3 has no link yet, so this also covers a first assignment. Keeping the name matters because a
// by-id name stays with the adapter, while the node behind it can change when it is plugged in
// again.
TEST_F(PortAssignmentTest, ALinkToADeviceIsKeptAsNamedNotResolved) {
    // As /dev/serial/by-id names the adapter: a link to the device node.
    const QString by_id = temp.filePath(QStringLiteral("by-id-adapter"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), by_id));
    EXPECT_EQ(assign_com_port(settings, 3, by_id), QString());
    EXPECT_EQ(link_target(dosdevices_link_path(3, settings)), by_id);
}

} // namespace
} // namespace korinte::cli
