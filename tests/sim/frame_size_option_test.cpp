/*
 * Checks that --frame-size and --block-size reach the device's configuration and then shape real
 * transfers. parse() runs the option parser and checks its exit code. A table of cases compares
 * the three configured sizes or the refusal text. DeviceWithOptions builds a virtual device from
 * parsed options, and the last two tests move 1000 bytes through it, comparing both the bytes and
 * the frame count the device logs.
 */
#include "datacomm/framed_transfer.h"
#include "pclink/upload.h"
#include "sim/program/sim_options.h"
#include "tests/pclink/recording_pclink_view.h"
#include "tests/sim/device_on_fake_port.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace korinte::sim {
namespace {

using korinte::testing::DeviceOnFakePort;
using korinte::testing::RecordingPcLinkView;
using korinte::testing::VirtualWorld;

std::optional<SimOptions> parse(const QStringList& arguments, QString* message = nullptr) {
    QString text;
    // Neither expected value is -1, so a parser that leaves the exit code unset fails whether or
    // not it returns options.
    int exit_code = -1;
    QStringList all{QStringLiteral("korinte-sim"), QStringLiteral("--settings-folder"),
                    QStringLiteral("/nonexistent")};
    all += arguments;
    auto options = parse_sim_options(all, text, exit_code);
    if (message)
        *message = text;
    // Non-fatal checks, so the caller still gets the result and can report its own case.
    if (options)
        EXPECT_EQ(exit_code, 0);
    else
        EXPECT_EQ(exit_code, 2) << text.toStdString();
    return options;
}

// upload_bytes doubles as the verdict: at -1 the test returns early and the other two sizes are
// not read.
struct SizeCase {
    const char* name;
    QStringList arguments;
    int upload_bytes;  // -1: refused
    // Follows --frame-size when that is given (64 gives 64 for both) but is 128 without it, while
    // uploads default to 253.
    int listing_bytes; // when understood
    int ir_bytes;
};

class FrameSizeOption : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FrameSizeOption, SetsTheDevicesFramesOrIsRefusedWithItsName) {
    const SizeCase& c = GetParam();
    QString message;
    const auto options = parse(c.arguments, &message);
    if (c.upload_bytes < 0) {
        ASSERT_FALSE(options) << c.name;
        // The message must open with the option's name and a space, so a refused case needs its
        // option as the first argument.
        EXPECT_TRUE(message.startsWith(c.arguments.first() + QLatin1Char(' ')))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("give 1 to"))) << message.toStdString();
        // There are no options to look at after a refusal; going on would dereference an empty
        // optional.
        return;
    }
    ASSERT_TRUE(options) << c.name << ": " << message.toStdString();
    EXPECT_EQ(options->config.upload_frame_bytes, c.upload_bytes) << c.name;
    EXPECT_EQ(options->config.listing_frame_bytes, c.listing_bytes) << c.name;
    EXPECT_EQ(options->config.ir_block_bytes, c.ir_bytes) << c.name;
}

// Both limits are tried from both sides: 253 passes and 254 is refused, 512 passes and 513 is
// refused. "64k" must not be read as 64.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameSizeOption,
    ::testing::Values(SizeCase{"defaults", {}, 253, 128, 512},
                      SizeCase{"one byte", {"--frame-size", "1"}, 1, 1, 512},
                      SizeCase{"short frames", {"--frame-size", "64"}, 64, 64, 512},
                      SizeCase{"the longest", {"--frame-size", "253"}, 253, 253, 512},
                      SizeCase{"zero", {"--frame-size", "0"}, -1, 0, 0},
                      SizeCase{"past the frame", {"--frame-size", "254"}, -1, 0, 0},
                      SizeCase{"negative", {"--frame-size", "-5"}, -1, 0, 0},
                      SizeCase{"not a number", {"--frame-size", "64k"}, -1, 0, 0},
                      SizeCase{"short blocks", {"--block-size", "128"}, 253, 128, 128},
                      SizeCase{"one-byte blocks", {"--block-size", "1"}, 253, 128, 1},
                      SizeCase{
                          "both", {"--frame-size", "120", "--block-size", "512"}, 120, 120, 512},
                      SizeCase{"blocks too long", {"--block-size", "513"}, -1, 0, 0},
                      SizeCase{"no blocks", {"--block-size", "0"}, -1, 0, 0}),
    [](const ::testing::TestParamInfo<SizeCase>& param) {
        // GoogleTest takes only letters, digits and underscores here, and names must differ after
        // the change: "one-byte blocks" becomes "one_byte_blocks".
        std::string name = param.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// Help yields no options yet exits with 0, so it cannot go through parse(), which expects 2
// whenever there are no options.
TEST(FrameSizeHelp, NamesBothOptionsAndTheirRanges) {
    QString message;
    int exit_code = -1;
    EXPECT_FALSE(parse_sim_options({QStringLiteral("korinte-sim"), QStringLiteral("--help")},
                                   message, exit_code));
    EXPECT_EQ(exit_code, 0);
    EXPECT_TRUE(message.contains(QStringLiteral("--frame-size <bytes>")));
    EXPECT_TRUE(message.contains(QStringLiteral("1 to 253")));
    EXPECT_TRUE(message.contains(QStringLiteral("--block-size <bytes>")));
    EXPECT_TRUE(message.contains(QStringLiteral("1 to 512")));
}

// 37 is odd, so 256 bytes in a row from the start are all different, and i / 256 shifts each later
// run: byte 0 is 0, byte 256 is 1. A lost or repeated 256-byte piece therefore shows.
QByteArray binary(qsizetype n) {
    QByteArray data(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        data[i] = static_cast<char>((i * 37 + i / 256) & 0xFF);
    return data;
}

// The PC's own operations against a device made from the command line's options.
struct DeviceWithOptions {
    // After a refusal device and host stay null, so a test must assert run.device before using
    // either.
    explicit DeviceWithOptions(const QStringList& arguments) {
        const auto options = parse(arguments);
        if (!options) {
            ADD_FAILURE() << "options refused";
            return;
        }
        DeviceFiles files;
        files.add_drive("S1");
        files.store("S1", "DATA.BIN", file);
        device = std::make_unique<VirtualDevice>(files, options->config);
        // The callback holds this, so the object has to stay where it was built.
        device->on_event = [this](const QString& line) { events.append(line); };
        host = std::make_unique<DeviceOnFakePort>(w, *device);
    }
    bool saw(const QString& part) const {
        for (const QString& e : events)
            if (e.contains(part))
                return true;
        return false;
    }
    QString all_events() const { return events.join(QLatin1Char('\n')); }

    // The frame and block counts expected below are worked out for exactly 1000 bytes.
    const QByteArray file = binary(1000);
    VirtualWorld w;
    std::unique_ptr<VirtualDevice> device;
    // Built from w and *device, and declared after both so that it is destroyed before them.
    std::unique_ptr<DeviceOnFakePort> host;
    RecordingPcLinkView bench;
    QStringList events;
};

QByteArray read_local(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

TEST(FrameSizeOnTheDevice, AnUploadArrivesWholeInFramesOfTheGivenSize) {
    // The count is 1000 / size rounded up: 120 gives eight full frames (960 bytes) and one of 40,
    // so 9.
    const struct {
        const char* size;
        int frames;
    } cases[] = {{"1", 1000}, {"64", 16}, {"120", 9}, {"253", 4}};
    QTemporaryDir dir;
    for (const auto& c : cases) {
        DeviceWithOptions run({QStringLiteral("--frame-size"), QString::fromLatin1(c.size)});
        ASSERT_TRUE(run.device) << c.size;
        run.w.open_port();
        // One name per size, so a file left by the previous round cannot pass for this one's.
        const QString local = dir.filePath(QStringLiteral("DATA-%1.BIN").arg(c.size));
        EXPECT_TRUE(upload_file(run.w.channel, run.bench, run.w.monitor, "S1:", "DATA.BIN", local))
            << c.size;
        EXPECT_EQ(read_local(local), run.file) << c.size;
        EXPECT_TRUE(run.saw(QStringLiteral("1000 bytes in %1 frames").arg(c.frames)))
            << c.size << ": " << run.all_events().toStdString();
    }
}

TEST(FrameSizeOnTheDevice, AFramedReceiveTakesShortBlocksWhole) {
    DeviceWithOptions run({QStringLiteral("--block-size"), QStringLiteral("128")});
    ASSERT_TRUE(run.device);
    QByteArray data = binary(1000);
    // Swapped one for one, so the length stays 1000 and the end mark holds the only Ctrl-Z, CR and
    // LF in what arrives.
    data.replace('\n', ' ').replace('\r', ' ').replace('\x1A', ' ');
    run.device->set_send_data(data);
    // Scheduled beforehand, at 100 ms of virtual time, because the receive below does not return
    // until it has ended.
    run.host->execute_at(100, DeviceMode::FramedSend);
    QTemporaryDir dir;
    const QString received = dir.filePath(QStringLiteral("rec_data.txt"));
    EXPECT_TRUE(receive_data_framed(run.w.channel, run.w.monitor, received));
    // 1000 bytes and the three of the end mark: seven full blocks and an end block of 107.
    EXPECT_EQ(read_local(received), data + QByteArray("\x1A\r\n", 3));
    EXPECT_TRUE(run.saw(QStringLiteral("send-framed: done, 8 blocks")))
        << run.all_events().toStdString();
}

} // namespace
} // namespace korinte::sim
