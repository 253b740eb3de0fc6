// A pseudo-terminal whose far end reads at once is not held to the speed set on it: the
// limits count the bytes' time on the line, but the transfer does not wait for it.

#include "tests/robustness/runner_on_pty.h"

#include <gtest/gtest.h>

namespace korinte::testing {
namespace {

using UnpacedPtyTest = RunnerOnPtyTest;

TEST_F(UnpacedPtyTest, ADownloadAt300BitsASecondRunsAtThePseudoTerminalsPace) {
    settings.SPEED = 0; // 300 bit/s: the 3 000 bytes would take well over 100 s on a real line
    device_with({});
    const QString local = dir.filePath(QStringLiteral("SEND.DAT"));
    const QByteArray content(3000, 'd');
    write_file(local, content);
    window.entries = {{local, {}}};

    const qint64 took = click(8);
    EXPECT_FALSE(gave_up);
    EXPECT_LT(took, 5000);
    EXPECT_EQ(window.status, QStringLiteral("■送信は正常に完了しました"));
    const auto* stored = device->files().find(QStringLiteral("S1"), QStringLiteral("SEND.DAT"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->data, content);
}

} // namespace
} // namespace korinte::testing
