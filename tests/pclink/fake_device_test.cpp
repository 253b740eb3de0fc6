// The table-driven device the front ends' tests use: it must answer as the real one's results
// do, or those tests would prove nothing.

#include "tests/support/fake_device.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korinte::testing {
namespace {

// The misses matter as much as the hits: a file on another drive and a listing of a drive without
// files both give kNotFound, and both still appear in the call record, in the order they were
// made.
TEST(FakeDevice, AnswersFromItsTableAndRecordsEveryCall) {
    FakeDevice device;
    device.add_file({"S1:", "MEMO.TXT", "hello\r\n"});
    device.add_file({"S1:", "PROG.BAS", "10 PRINT\r\n"});
    QTemporaryDir dir;

    const auto listed = device.list("S1:", "*.*", dir.filePath("KORINTE.$$$"));
    ASSERT_TRUE(listed.ok);
    ASSERT_EQ(listed.value.size(), 2);
    EXPECT_EQ(listed.value[0].device_name, "MEMO.TXT");
    // Five letters and CR LF make 7, so the size is taken from the content. The date was not given
    // to add_file and is the fake's own default.
    EXPECT_EQ(listed.value[0].size, 7);
    EXPECT_EQ(listed.value[0].date, QStringLiteral("98-07-01 12:00"));

    const QString local = dir.filePath("MEMO.TXT");
    ASSERT_TRUE(device.fetch("S1:", "MEMO.TXT", local).ok);
    QFile fetched(local);
    ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
    EXPECT_EQ(fetched.readAll(), "hello\r\n");

    EXPECT_EQ(device.check("S2:", "MEMO.TXT").failure.cause, FailureCause::kNotFound);
    EXPECT_EQ(device.list("F1:", "*.*", {}).failure.cause, FailureCause::kNotFound);
    ASSERT_TRUE(device.remove("S1:", "PROG.BAS").ok);
    // The removal has to change the table itself, so that later calls no longer find the file.
    EXPECT_FALSE(device.file("S1:", "PROG.BAS"));
    EXPECT_EQ(device.calls(), QStringList({"list S1:*.*", "fetch S1:MEMO.TXT", "check S2:MEMO.TXT",
                                           "list F1:*.*", "remove S1:PROG.BAS"}));
}

TEST(FakeDevice, AFaultIsGivenWhereItIsSetOnceOrEveryTime) {
    FakeDevice device;
    device.add_file({"S1:", "A.TXT", "a"});
    device.add_file({"S1:", "B.TXT", "b"});
    // The trailing true makes this fault a single one: the first fetch of B.TXT times out and the
    // second succeeds, while A.TXT is never touched. The fault on kOpen leaves it out and strikes
    // at both calls.
    device.add_fault({FakeDevice::Op::kFetch, "S1:", "B.TXT", FailureCause::kTimedOut, true});
    device.add_fault({FakeDevice::Op::kOpen, {}, {}, FailureCause::kPortFailed});
    QTemporaryDir dir;

    EXPECT_TRUE(device.fetch("S1:", "A.TXT", dir.filePath("A")).ok);
    EXPECT_EQ(device.fetch("S1:", "B.TXT", dir.filePath("B")).failure.cause,
              FailureCause::kTimedOut);
    EXPECT_TRUE(device.fetch("S1:", "B.TXT", dir.filePath("B")).ok);
    EXPECT_EQ(device.open().failure.cause, FailureCause::kPortFailed);
    EXPECT_EQ(device.open().failure.cause, FailureCause::kPortFailed);
}

} // namespace
} // namespace korinte::testing
