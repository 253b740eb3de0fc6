// A port given by its path is named by that path when it does not open, with what the failure
// means rather than the system's own words.

#include "tests/cli/cli_process_fixture.h"

#include <gtest/gtest.h>

namespace korinte::testing {
namespace {

using CliPortFailureTest = CliProcessTest;

TEST_F(CliPortFailureTest, APathGivenWithPortIsNamedAsThatPath) {
    const QString missing = temp.filePath("no-such-adapter");
    const QString plain_file = temp.filePath("a-plain-file");
    ASSERT_TRUE(write_all(plain_file, "not a port"));
    const struct {
        const char* name;
        QString path;
        QString cause;
    } cases[] = {
        {"no terminal", QStringLiteral("/dev/null"), QStringLiteral("not a serial port")},
        {"a plain file", plain_file, QStringLiteral("not a serial port")},
        {"missing", missing, QStringLiteral("the device does not exist")},
    };
    for (const auto& c : cases) {
        const CliResult r = run_cli({"--port", c.path, "list", "S1"});
        EXPECT_EQ(r.exit_code, 3) << c.name << ::testing::PrintToString(r);
        EXPECT_TRUE(r.err_text().contains(
            QStringLiteral("cannot open the serial port %1: %2").arg(c.path, c.cause)))
            << c.name << ::testing::PrintToString(r);
        EXPECT_FALSE(r.err_text().contains(QStringLiteral("COM")))
            << c.name << r.err_text().toStdString();
        EXPECT_FALSE(r.err_text().contains(QStringLiteral("Inappropriate ioctl")))
            << c.name << r.err_text().toStdString();
    }
}

} // namespace
} // namespace korinte::testing
