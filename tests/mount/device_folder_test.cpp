// The device folder's rules against a device answering from a table: which exchanges each call
// costs, what it answers while the device is away, and what becomes of a file being written.
#include "mount/device_folder.h"
#include "tests/support/fake_device.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>

namespace korinte::mount {
namespace {

using testing::FakeDevice;

// Drives a DeviceFolder directly, without a kernel mount, against a FakeDevice that records its
// exchanges as text, so a test can check both the errno a call answers and what it cost on the
// line. The tests follow a file system's path: lookup turns a name into a node, open or create
// turns that into a handle, flush sends what was written and release ends the handle. The recorded
// calls are not cleared between steps, so a test compares with a count taken earlier or searches
// for a prefix such as "send S1:NEW.TXT".
class DeviceFolderTest : public ::testing::Test {
protected:
    static constexpr quint64 kS1 = 2; // the first drive's folder

    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        QString why;
        ASSERT_TRUE(cache.prepare(why));
        device.add_file({"S1:", "MEMO.TXT", "memo\r\n"});
        device.add_file({"S1:", "NOTES.TXT", "notes\r\n"});
        // Each report must flip the last one: from false the first must be true, the next false.
        // Two trues in a row mean a nested exchange, and two falses an end without a beginning.
        folder.set_line_busy_hook([this](bool busy) {
            EXPECT_NE(busy, line_busy) << "an exchange began inside another";
            line_busy = busy;
        });
        // Surveyed last, so that the two files and the busy hook are in place before the folder's
        // first exchange.
        ASSERT_TRUE(folder.survey());
    }

    // Matches by prefix, so "fetch" counts the fetches of every file while "fetch S1:MEMO.TXT"
    // counts one file's.
    int calls_like(const QString& prefix) const {
        int n = 0;
        for (const QString& call : device.calls())
            n += call.startsWith(prefix) ? 1 : 0;
        return n;
    }

    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. After a failed
    // lookup the caller therefore goes on, with the node left in the zeroed stat.
    quint64 node_of(const QString& name) {
        struct stat st = {};
        EXPECT_EQ(folder.lookup(kS1, name, st), 0) << name.toStdString();
        return st.st_ino;
    }

    // A failed open gives empty data, the same as an empty file, so a test that expects failure
    // passes error to tell the two apart. One read of at most 4096 bytes is made, which holds the
    // short files used here.
    QByteArray read_all(const QString& name, int* error = nullptr) {
        quint64 handle = 0;
        const int opened = folder.open(node_of(name), O_RDONLY, handle);
        if (error != nullptr)
            *error = opened;
        if (opened != 0)
            return {};
        QByteArray data;
        folder.read(handle, 4096, 0, data);
        folder.release(handle);
        return data;
    }

    // Members are built in this order and destroyed in reverse. The cache needs the temporary
    // folder's path, and the DeviceFolder is given the device and the cache, so it has to stay
    // last.
    QTemporaryDir temp;
    FileCache cache{temp.filePath(QStringLiteral("cache"))};
    FakeDevice device;
    bool line_open = true;
    bool line_busy = false;
    // S2: is asked for although SetUp puts no file there, which lets a test see a configured drive
    // dropped by the survey. The lambda reads line_open at each call, not once at construction.
    DeviceFolder folder{device, [this] { return line_open; }, QString(),
                        cache,  QStringList{"S1:", "S2:"},    false};
};

TEST_F(DeviceFolderTest, ShowsOnlyTheDrivesTheDeviceHasAndListsEachOnceForALongListing) {
    QList<DeviceFolder::Entry> root;
    ASSERT_EQ(folder.read_folder(DeviceFolder::kRootNode, root), 0);
    QStringList names;
    for (const DeviceFolder::Entry& e : root)
        names << e.name;
    EXPECT_EQ(names, (QStringList{".", "..", "S1"})); // S2: answers Not Found
    struct stat st = {};
    // A dropped drive is a missing name, ENOENT, and not an absent device, ENXIO.
    EXPECT_EQ(folder.lookup(DeviceFolder::kRootNode, QStringLiteral("S2"), st), ENOENT);

    // ls -l: the folder, then every name and its attributes, from the one listing.
    const int listings = calls_like(QStringLiteral("list S1:"));
    QList<DeviceFolder::Entry> files;
    ASSERT_EQ(folder.read_folder(kS1, files), 0);
    for (const DeviceFolder::Entry& e : files) {
        if (e.folder)
            continue;
        ASSERT_EQ(folder.lookup(kS1, e.name, st), 0);
        ASSERT_EQ(folder.getattr(st.st_ino, st), 0);
    }
    // Two files plus "." and "..", the folder entries that the loop skips.
    EXPECT_EQ(files.size(), 4);
    // The count was taken after the survey, so equality means that one read_folder, two lookups
    // and two getattrs were all answered from the listing already held.
    EXPECT_EQ(calls_like(QStringLiteral("list S1:")), listings);
}

TEST_F(DeviceFolderTest, FetchesAFileOnceAndReadsItFromTheCacheAfter) {
    EXPECT_EQ(read_all(QStringLiteral("MEMO.TXT")), QByteArray("memo\r\n"));
    // The lower-case name has to reach the same cached copy; a separate key for it would make the
    // fetch count below 2.
    EXPECT_EQ(read_all(QStringLiteral("memo.txt")), QByteArray("memo\r\n"));
    EXPECT_EQ(calls_like(QStringLiteral("fetch S1:MEMO.TXT")), 1);
}

TEST_F(DeviceFolderTest, ASilentDeviceIsAwayUntilAProbeFindsIt) {
    // The last field, true, makes the fault strike once: the same fetch succeeds at the end of
    // this test, after the probe.
    device.add_fault({FakeDevice::Op::kFetch, "S1:", "MEMO.TXT", FailureCause::kTimedOut, true});
    int away_calls = 0;
    folder.set_away_hook([&] { ++away_calls; });
    int error = 0;
    read_all(QStringLiteral("MEMO.TXT"), &error);
    // The call that meets the silence answers EIO; only the calls after it get ENXIO.
    EXPECT_EQ(error, EIO);
    EXPECT_TRUE(folder.away());
    EXPECT_EQ(away_calls, 1);

    // Away: every call that needs the device answers ENXIO without asking it.
    const qsizetype asked = device.calls().size();
    struct stat st = {};
    QList<DeviceFolder::Entry> entries;
    quint64 handle = 0;
    EXPECT_EQ(folder.lookup(kS1, QStringLiteral("NOTES.TXT"), st), ENXIO);
    EXPECT_EQ(folder.read_folder(kS1, entries), ENXIO);
    EXPECT_EQ(folder.create(kS1, QStringLiteral("NEW.TXT"), O_WRONLY, handle, st), ENXIO);
    EXPECT_EQ(folder.unlink(kS1, QStringLiteral("NOTES.TXT")), ENXIO);
    EXPECT_EQ(device.calls().size(), asked);
    // The root's attributes do not depend on the device, so the mount point itself can still be
    // examined while it is away.
    EXPECT_EQ(folder.getattr(DeviceFolder::kRootNode, st), 0);

    folder.probe();
    EXPECT_FALSE(folder.away());
    // The count taken before is also the index of the next call: with 7 calls recorded, calls()[7]
    // is the first one the probe made.
    EXPECT_EQ(device.calls()[asked], QStringLiteral("open")); // the common start first
    EXPECT_EQ(read_all(QStringLiteral("MEMO.TXT")), QByteArray("memo\r\n"));
}

TEST_F(DeviceFolderTest, AProbeThatMeetsSilenceLeavesTheDeviceAway) {
    // The fault is spent by the first probe's listing of S1:, so the second probe, with nothing
    // else changed, finds the device.
    device.add_fault({FakeDevice::Op::kList, "S1:", "*.*", FailureCause::kTimedOut, true});
    // Puts the folder in the away state without a failed exchange, which leaves the one-time fault
    // for the probe to meet.
    folder.start_away();
    folder.probe();
    EXPECT_TRUE(folder.away());
    folder.probe();
    EXPECT_FALSE(folder.away());
}

TEST_F(DeviceFolderTest, AClosedNewFileIsSentOnceAndAFailedSendLeavesNothingListed) {
    struct stat st = {};
    quint64 handle = 0;
    // Created in lower case on purpose: the send and the device's file are checked below as
    // NEW.TXT.
    ASSERT_EQ(folder.create(kS1, QStringLiteral("new.txt"), O_WRONLY | O_CREAT, handle, st), 0);
    // write answers 0 for success, not the number of bytes taken as write(2) does.
    ASSERT_EQ(folder.write(handle, "abc", 3, 0), 0);
    EXPECT_EQ(calls_like(QStringLiteral("send")), 0); // nothing goes before the close
    EXPECT_EQ(folder.flush(handle), 0);
    EXPECT_EQ(folder.flush(handle), 0); // a second close of a dup'ed descriptor sends nothing
    folder.release(handle);
    EXPECT_EQ(calls_like(QStringLiteral("send S1:NEW.TXT")), 1);
    ASSERT_TRUE(device.file("S1:", "NEW.TXT"));
    EXPECT_EQ(device.file("S1:", "NEW.TXT")->contents, QByteArray("abc"));
    // The bytes sent are the cached copy: reading the file back costs no fetch.
    EXPECT_EQ(read_all(QStringLiteral("NEW.TXT")), QByteArray("abc"));
    EXPECT_EQ(calls_like(QStringLiteral("fetch S1:NEW.TXT")), 0);

    // With false as the last field the refusal stays in force, so both the fsync and the flush
    // below meet it or its result.
    device.add_fault({FakeDevice::Op::kSend, "S1:", "BAD.TXT", FailureCause::kRefused, false});
    ASSERT_EQ(folder.create(kS1, QStringLiteral("BAD.TXT"), O_WRONLY | O_CREAT, handle, st), 0);
    ASSERT_EQ(folder.write(handle, "xyz", 3, 0), 0);
    EXPECT_EQ(folder.fsync(handle), EIO);
    EXPECT_EQ(folder.flush(handle), EIO);
    folder.release(handle);
    // The name existed only for the unsent file, so once the handle is released there is nothing
    // left to show.
    EXPECT_EQ(folder.lookup(kS1, QStringLiteral("BAD.TXT"), st), ENOENT);
    // A refusal is still an answer. Only silence puts the device away, so a refused send must not
    // block the calls that follow.
    EXPECT_FALSE(folder.away());
}

TEST_F(DeviceFolderTest, ARewriteThatFailsKeepsTheDevicesEarlierFile) {
    device.add_fault({FakeDevice::Op::kSend, "S1:", "MEMO.TXT", FailureCause::kRefused, false});
    quint64 handle = 0;
    ASSERT_EQ(folder.open(node_of(QStringLiteral("MEMO.TXT")), O_WRONLY | O_TRUNC, handle), 0);
    EXPECT_EQ(calls_like(QStringLiteral("fetch")), 0); // truncated: nothing to fetch first
    ASSERT_EQ(folder.write(handle, "new", 3, 0), 0);
    EXPECT_EQ(folder.flush(handle), EIO);
    folder.release(handle);
    EXPECT_EQ(device.file("S1:", "MEMO.TXT")->contents, QByteArray("memo\r\n"));
    // The refused bytes "new" must not stay in the cache under this name, or the mount would show
    // contents that the device never took.
    EXPECT_EQ(read_all(QStringLiteral("MEMO.TXT")), QByteArray("memo\r\n"));
}

TEST_F(DeviceFolderTest, OnlyAnUnsentFileChangesNameAndOnlyIntoANameTheDeviceHolds) {
    struct stat st = {};
    quint64 handle = 0;
    ASSERT_EQ(folder.create(kS1, QStringLiteral("A.TMP"), O_WRONLY | O_CREAT, handle, st), 0);
    // The file now has contents but has not been sent, which is the only state in which the
    // renames below may succeed.
    ASSERT_EQ(folder.write(handle, "text", 4, 0), 0);
    EXPECT_EQ(folder.rename(kS1, QStringLiteral("A.TMP"), kS1, QStringLiteral("A.LONGER"), 0),
              ENAMETOOLONG);
    EXPECT_EQ(folder.rename(kS1, QStringLiteral("A.TMP"), kS1, QStringLiteral("MEMO.TXT"), 1),
              EEXIST); // RENAME_NOREPLACE
    // The two refused renames left A.TMP as it was. With flags 0 the same target is allowed,
    // although the device already holds a MEMO.TXT.
    EXPECT_EQ(folder.rename(kS1, QStringLiteral("A.TMP"), kS1, QStringLiteral("MEMO.TXT"), 0), 0);
    // The handle outlives the rename, and the flush sends under the name the file has by now:
    // MEMO.TXT is replaced and A.TMP never reaches the device.
    EXPECT_EQ(folder.flush(handle), 0);
    folder.release(handle);
    EXPECT_EQ(device.file("S1:", "MEMO.TXT")->contents, QByteArray("text"));
    EXPECT_FALSE(device.file("S1:", "A.TMP"));

    // NOTES.TXT is already on the device, so even a free and valid new name is refused.
    EXPECT_EQ(folder.rename(kS1, QStringLiteral("NOTES.TXT"), kS1, QStringLiteral("N.TXT"), 0),
              EPERM);
    EXPECT_TRUE(device.file("S1:", "NOTES.TXT"));
}

TEST_F(DeviceFolderTest, ASendHoldsThePortOpenAfterIt) {
    // The send opens and closes the port itself; the mount opens it again at once.
    struct stat st = {};
    quint64 handle = 0;
    ASSERT_EQ(folder.create(kS1, QStringLiteral("B.TXT"), O_WRONLY | O_CREAT, handle, st), 0);
    const qsizetype before = device.calls().size();
    // Nothing was written to the handle, so this also shows that an empty new file is sent when it
    // is flushed.
    ASSERT_EQ(folder.flush(handle), 0);
    folder.release(handle);
    const QStringList after = device.calls().mid(before);
    // Fatal, because the two lines below index the list and would read past its end if the send
    // had recorded fewer calls.
    ASSERT_GE(after.size(), 2);
    EXPECT_EQ(after[0], QStringLiteral("send S1:B.TXT"));
    EXPECT_EQ(after[1], QStringLiteral("open"));
}

TEST_F(DeviceFolderTest, DeletesByTheListedNameAndListsTheDriveAgain) {
    // The device holds NOTES.TXT in upper case; the folder has to find the listed name and delete
    // by that.
    EXPECT_EQ(folder.unlink(kS1, QStringLiteral("notes.txt")), 0);
    EXPECT_FALSE(device.file("S1:", "NOTES.TXT"));
    struct stat st = {};
    EXPECT_EQ(folder.lookup(kS1, QStringLiteral("NOTES.TXT"), st), ENOENT);
    EXPECT_EQ(folder.unlink(kS1, QStringLiteral("NOTES.TXT")), ENOENT);
    device.add_fault({FakeDevice::Op::kRemove, "S1:", "MEMO.TXT", FailureCause::kRefused, false});
    // A refused delete is EACCES, where a refused send is EIO.
    EXPECT_EQ(folder.unlink(kS1, QStringLiteral("MEMO.TXT")), EACCES);
}

// Before a call asks the device, its guards answer in a fixed order: a change on a read-only
// mount is EROFS, a call while the device is away ENXIO, a name in the root or in a file
// EPERM or ENOTDIR; and none of them asks the device anything.
TEST_F(DeviceFolderTest, EachCallsGuardsAnswerBeforeTheDeviceIsAsked) {
    enum class State { kPresent, kAway };
    using Call = std::function<int(DeviceFolder&, quint64 memo)>;
    struct stat st = {};
    quint64 handle = 0;
    QList<DeviceFolder::Entry> entries;
    // Captures flags by value because the returned lambda runs in the loop below, after this
    // parameter is gone; handle lives in the test body and may be held by reference. A successful
    // open is released at once, so no handle outlasts its case.
    const auto open_as = [&](int flags) {
        return [&, flags](DeviceFolder& f, quint64 memo) {
            const int error = f.open(memo, flags, handle);
            if (error == 0)
                f.release(handle);
            return error;
        };
    };
    // parent is copied for the same reason as flags above.
    const auto create_in = [&](quint64 parent) {
        return [&, parent](DeviceFolder& f, quint64) {
            return f.create(parent, QStringLiteral("NEW.TXT"), O_WRONLY | O_CREAT, handle, st);
        };
    };
    // Rows where two guards apply fix which one answers. Read-only and away together give EROFS
    // for create and truncate but ENXIO for open to write, so open looks at the device's absence
    // first.
    const struct {
        const char* what;
        bool read_only;
        State state;
        Call call;
        int error;
    } cases[] = {
        {"create, read-only", true, State::kPresent, create_in(kS1), EROFS},
        {"unlink, read-only", true, State::kPresent,
         [](DeviceFolder& f, quint64) { return f.unlink(kS1, QStringLiteral("MEMO.TXT")); }, EROFS},
        {"rename, read-only", true, State::kPresent,
         [](DeviceFolder& f, quint64) {
             return f.rename(kS1, QStringLiteral("MEMO.TXT"), kS1, QStringLiteral("M.TXT"), 0);
         },
         EROFS},
        {"truncate, read-only", true, State::kPresent,
         [&](DeviceFolder& f, quint64 memo) { return f.truncate(memo, 0, st); }, EROFS},
        {"open to write, read-only", true, State::kPresent, open_as(O_WRONLY), EROFS},
        {"open to read, read-only", true, State::kPresent, open_as(O_RDONLY), 0},
        {"create, read-only and away", true, State::kAway, create_in(kS1), EROFS},
        {"truncate, read-only and away", true, State::kAway,
         [&](DeviceFolder& f, quint64 memo) { return f.truncate(memo, 0, st); }, EROFS},
        {"open to write, read-only and away", true, State::kAway, open_as(O_WRONLY), ENXIO},
        {"rename with an unknown flag, away", false, State::kAway,
         [](DeviceFolder& f, quint64) {
             // Flag 4 gives EINVAL even while away, whereas the same rename with flags 0 gives
             // ENXIO: the flags are checked before the device's state.
             return f.rename(kS1, QStringLiteral("MEMO.TXT"), kS1, QStringLiteral("M.TXT"), 4);
         },
         EINVAL},
        {"rename, away", false, State::kAway,
         [](DeviceFolder& f, quint64) {
             return f.rename(kS1, QStringLiteral("MEMO.TXT"), kS1, QStringLiteral("M.TXT"), 0);
         },
         ENXIO},
        {"truncate, away", false, State::kAway,
         [&](DeviceFolder& f, quint64 memo) { return f.truncate(memo, 0, st); }, ENXIO},
        {"open, away", false, State::kAway, open_as(O_RDONLY), ENXIO},
        {"a file's attributes, away", false, State::kAway,
         [&](DeviceFolder& f, quint64 memo) { return f.getattr(memo, st); }, ENXIO},
        {"create in the root", false, State::kPresent, create_in(DeviceFolder::kRootNode), EPERM},
        {"unlink in the root", false, State::kPresent,
         [](DeviceFolder& f, quint64) {
             return f.unlink(DeviceFolder::kRootNode, QStringLiteral("S1"));
         },
         EPERM},
        {"unlink in a file", false, State::kPresent,
         [](DeviceFolder& f, quint64 memo) { return f.unlink(memo, QStringLiteral("X.TXT")); },
         ENOTDIR},
        {"look up in a file", false, State::kPresent,
         [&](DeviceFolder& f, quint64 memo) { return f.lookup(memo, QStringLiteral("X"), st); },
         ENOTDIR},
        {"list a file", false, State::kPresent,
         [&](DeviceFolder& f, quint64 memo) { return f.read_folder(memo, entries); }, ENOTDIR},
        {"rename out of the root", false, State::kPresent,
         [](DeviceFolder& f, quint64) {
             return f.rename(DeviceFolder::kRootNode, QStringLiteral("S1"), kS1,
                             QStringLiteral("M.TXT"), 0);
         },
         EPERM},
        {"rename into a file", false, State::kPresent,
         [](DeviceFolder& f, quint64 memo) {
             // A file as the target folder is EPERM for rename, unlike lookup, unlink and
             // read_folder, which answer ENOTDIR.
             return f.rename(kS1, QStringLiteral("MEMO.TXT"), memo, QStringLiteral("M.TXT"), 0);
         },
         EPERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own cache and folder, so an away state or a cached copy cannot carry
        // over into the next row. The device is shared.
        QTemporaryDir cache_folder;
        ASSERT_TRUE(cache_folder.isValid());
        FileCache own_cache{cache_folder.filePath(QStringLiteral("cache"))};
        QString why;
        ASSERT_TRUE(own_cache.prepare(why));
        DeviceFolder guarded{device,    [] { return true; }, QString(),
                             own_cache, {"S1:", "S2:"},      c.read_only};
        ASSERT_TRUE(guarded.survey());
        struct stat found = {};
        // Looked up before start_away, since a lookup while away answers ENXIO and would give the
        // case no node to work on.
        ASSERT_EQ(guarded.lookup(kS1, QStringLiteral("MEMO.TXT"), found), 0);
        if (c.state == State::kAway)
            guarded.start_away();
        // Taken after the survey and the lookup, so that only the call under test can add to it.
        const qsizetype asked = device.calls().size();
        EXPECT_EQ(c.call(guarded, found.st_ino), c.error);
        // The row that expects 0 is a real open and may fetch the file, so the count is held only
        // for refusals.
        if (c.error != 0) {
            EXPECT_EQ(device.calls().size(), asked) << device.calls().join(' ').toStdString();
        }
        // Shows that no refused unlink or rename took effect, and that the next row still finds
        // the file it looks up.
        EXPECT_TRUE(device.file("S1:", "MEMO.TXT"));
    }
}

} // namespace
} // namespace korinte::mount
