// Bytes a device sent while nothing read them (the rest of an exchange that was given up) wait in
// the driver, where the program's own buffer does not yet show them. The next command must not
// take them for its answer.

#include "tests/robustness/runner_on_pty.h"

#include <gtest/gtest.h>

namespace korinte::testing {
namespace {

TEST_F(RunnerOnPtyTest, BytesWaitingBeforeThePortOpensDoNotReachTheNextCommand) {
    device_with({});
    // A NAK and the end of a line hand-over, left in the driver before the port is opened.
    ASSERT_TRUE(pty.write_master(QByteArray("\x15\x04\x06\x05", 4)));
    click(7); // RFF for S1:*.*
    EXPECT_FALSE(gave_up);
    EXPECT_EQ(window.response, QStringLiteral("取得完了"));
    ASSERT_EQ(window.entries.size(), 1);
    EXPECT_TRUE(window.entries[0].text.startsWith(QStringLiteral("BIG")))
        << window.entries[0].text.toStdString();
}

} // namespace
} // namespace korinte::testing
