/*
 * Checks the text shown to the user when a serial port cannot be opened. The number and an
 * OpenResult go into init_port_message, and the whole string is compared. The result's kind
 * selects the fixed first part, and its cause selects the line about the device that may follow
 * after a blank line. Results are built by hand, so no port is opened.
 */
#include "link/port_messages.h"
#include "ui/port_message_text.h"

#include <gtest/gtest.h>

namespace korinte {
namespace {

// The fixed text for port number 3. The number is printed as passed in, so the tests that expect
// this text must call init_port_message with 3.
const QString kMissingOrBusy = QStringLiteral("シリアルポート Com3は使えません\n"
                                              "他のデバイスが利用しているか、シリアルポートそのもの"
                                              "が存在しません");

// Leaves the error code, holder and access at their defaults, so a case sets only what its message
// needs. The detail is a marker: it may appear in the expected text only where the cause is
// Unknown.
OpenResult failure(OpenResult::Kind kind, OpenResult::Cause cause, const char* device) {
    OpenResult result;
    result.kind = kind;
    result.cause = cause;
    result.device = QString::fromUtf8(device);
    result.detail = QStringLiteral("Qt's own words");
    return result;
}

TEST(InitPortMessageTest, WithoutADeviceTheMessageIsTheFixedTextAlone) {
    OpenResult result;
    result.kind = OpenResult::Kind::MissingOrBusy;
    EXPECT_EQ(init_port_message(3, result), kMissingOrBusy);
    result.kind = OpenResult::Kind::OtherError;
    result.error_code = 12;
    EXPECT_EQ(init_port_message(3, result), QStringLiteral("init_port でエラー、コード 12"));
}

TEST(InitPortMessageTest, TheFixedTextIsFollowedByTheDeviceAndTheCause) {
    using Kind = OpenResult::Kind;
    using Cause = OpenResult::Cause;
    OpenResult busy_by = failure(Kind::MissingOrBusy, Cause::Busy, "/dev/ttyUSB0");
    busy_by.holder_pid = 4242;
    busy_by.holder_name = QStringLiteral("minicom");
    // Copied after the process number is set, so clearing the name leaves 4242 as the only thing
    // known about the holder.
    OpenResult busy_by_pid = busy_by;
    busy_by_pid.holder_name.clear();
    OpenResult no_access_dialout =
        failure(Kind::MissingOrBusy, Cause::NoPermission, "/dev/ttyUSB1");
    no_access_dialout.access = {"root", "dialout", 20, 0660, false};
    OpenResult no_access_root = no_access_dialout;
    // Differs from the dialout case in group and mode: 0660 lets the group read and write and
    // leads to the usermod advice, while 0600 gives the group nothing, so joining it is not
    // suggested.
    no_access_root.access = {"root", "root", 0, 0600, false};
    OpenResult other = failure(Kind::OtherError, Cause::Unknown, "/dev/ttyS1");
    other.error_code = 12;
    const struct {
        const char* name;
        OpenResult result;
        QString expected;
    } cases[] = {
        {"missing", failure(Kind::MissingOrBusy, Cause::Missing, "/dev/ttyUSB0"),
         kMissingOrBusy + QStringLiteral("\n\n/dev/ttyUSB0: デバイスがありません")},
        {"busy, lock file names the program", busy_by,
         kMissingOrBusy +
             QStringLiteral(
                 "\n\n/dev/ttyUSB0: ほかのプログラムが使用中です（minicom プロセス 4242）")},
        {"busy, lock file names only the process", busy_by_pid,
         kMissingOrBusy +
             QStringLiteral("\n\n/dev/ttyUSB0: ほかのプログラムが使用中です（プロセス 4242）")},
        {"busy, no lock file", failure(Kind::MissingOrBusy, Cause::Busy, "/dev/ttyS0"),
         kMissingOrBusy + QStringLiteral("\n\n/dev/ttyS0: ほかのプログラムが使用中です")},
        {"no permission, the group may use it", no_access_dialout,
         kMissingOrBusy + QStringLiteral("\n\n/dev/ttyUSB1: 開く権限がありません（root:dialout "
                                         "0660）。\nsudo usermod -aG dialout $USER を実行してから"
                                         "、ログインし直してください")},
        {"no permission, no group may use it", no_access_root,
         kMissingOrBusy + QStringLiteral("\n\n/dev/ttyUSB1: 開く権限がありません（root:root "
                                         "0600）。\nグループに参加しても使えません。管理者に権限を"
                                         "設定してもらってください（udev の規則など）")},
        {"no permission, nothing known",
         failure(Kind::MissingOrBusy, Cause::NoPermission, "/dev/ttyUSB1"),
         kMissingOrBusy + QStringLiteral("\n\n/dev/ttyUSB1: 開く権限がありません")},
        {"no serial port", failure(Kind::OtherError, Cause::NotSerial, "/dev/null"),
         QStringLiteral("init_port でエラー、コード 0\n\n/dev/null: シリアルポートではありません")},
        {"cause unknown", failure(Kind::MissingOrBusy, Cause::Unknown, "/dev/ttyS2"),
         kMissingOrBusy + QStringLiteral("\n\n/dev/ttyS2: Qt's own words")},
        {"other error", other,
         QStringLiteral("init_port でエラー、コード 12\n\n/dev/ttyS1: Qt's own words")},
    };
    // The number 3 reaches the text only for MissingOrBusy; OtherError prints the error code
    // instead, which is 0 where a case sets none.
    for (const auto& c : cases)
        EXPECT_EQ(init_port_message(3, c.result), c.expected) << c.name;
}

} // namespace
} // namespace korinte
