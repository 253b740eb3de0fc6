#pragma once

#include "backup/backup_macros.h"
#include "backup/backup_view.h"
#include "pclink/pclink_device.h"
#include "settings/paths.h"
#include "sim/core/virtual_device.h"
#include "tests/sim/device_on_fake_port.h"
#include "tests/soak/recording_window.h"
#include "tests/support/virtual_world.h"
#include "ui/macro_words.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace korinte::testing {

// The front end as the backup macros see it, without widgets.
class RecordingBackupView : public BackupView {
public:
    const MacroWords& macro_words() const override { return words; }
    QStringList drive_items() const override { return drives; }
    bool ask_yes_by_default(const QString& text, const QString&) override {
        questions.append(text);
        return continue_answer;
    }
    std::optional<QString> choose_backup_folder(const QString& start,
                                                const QStringList& offered) override {
        chooser_start = start;
        candidates = offered;
        return folder_to_choose;
    }
    void show_details(const QStringList& lines) override { details = lines; }

    QStringList drives = {QStringLiteral("S1:"), QStringLiteral("S2:"), QStringLiteral("FM0:")};
    bool continue_answer = true;
    std::optional<QString> folder_to_choose;
    QStringList questions, candidates, details;
    QString chooser_start;
    WindowMacroWords words;
};

// A virtual device on a paced 19200 bit/s line, the bench and monitor recorded, and the
// backup macros over a temporary working folder.
class BackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        paths =
            make_paths(work.filePath(QStringLiteral("win")), work.filePath(QStringLiteral("app")));
        QDir().mkpath(paths.app_dir);
        world.settings.SPEED = 6;
        world.open_port();
        new_device(sample_files());
        macros = std::make_unique<BackupMacros>(world.channel, pclink, bench, world.monitor,
                                                world.dialogs, view, paths);
        macros->set_clock([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
    }
    void TearDown() override {
        world.pump.on_pump = nullptr;
        host.reset();
    }

    // The host refers to the device, so it is released before the old device is replaced. events
    // is not cleared: count_events goes on counting what the earlier device reported.
    void new_device(sim::DeviceFiles files, sim::DeviceConfig config = {}) {
        host.reset();
        device = std::make_unique<sim::VirtualDevice>(std::move(files), std::move(config));
        device->on_event = [this](const QString& line) { events.append(line); };
        host = std::make_unique<DeviceOnFakePort>(world, *device);
        host->set_line_rate({19200, 10});
    }

    // Lets virtual time run on, as a user takes a moment before the next press.
    void settle(qint64 ms) {
        // The wait can return early when there is activity. The fixed deadline makes the next wait
        // shorter, so the total stays ms.
        const qint64 until = world.scheduler.now_ms() + ms;
        while (world.scheduler.now_ms() < until)
            world.pump.wait_for_activity(static_cast<int>(until - world.scheduler.now_ms()));
    }
    // What the bench's command runner does before every command.
    void common_start() {
        world.channel.reset_link_flags();
        ASSERT_TRUE(world.channel.init_port(0));
        world.channel.discard_input();
    }

    // A repeatable pattern of all kinds of byte values. The i / 256 term shifts each block of 256:
    // byte 0 is 0 but byte 256 is 1, so a lost or repeated block changes the data.
    static QByteArray binary(qsizetype n, int seed = 37) {
        QByteArray data(n, '\0');
        for (qsizetype i = 0; i < n; ++i)
            data[i] = static_cast<char>((i * seed + i / 256) & 0xFF);
        return data;
    }
    static sim::DeviceFiles empty_drives() {
        sim::DeviceFiles files;
        files.now_for_new_files = QDateTime(QDate(2024, 1, 2), QTime(3, 4));
        files.add_drive(QStringLiteral("S1"));
        files.add_drive(QStringLiteral("FM0"));
        return files;
    }
    // The sizes are 7, 600, 6, 3000 and 0, together 3613 bytes, a total the restore tests rely on.
    // One name is not ASCII, and its contents include 0x5C, the ASCII backslash.
    static sim::DeviceFiles sample_files() {
        sim::DeviceFiles files = empty_drives();
        files.store(QStringLiteral("S1"), QStringLiteral("MEMO.TXT"), "hello\r\n");
        files.store(QStringLiteral("S1"), QStringLiteral("GAME.BAS"), binary(600));
        files.store(QStringLiteral("S1"), QStringLiteral("予定表.TXT"), "\x97\x5C\x92\xE8\r\n");
        files.store(QStringLiteral("FM0"), QStringLiteral("PHOTO.DAT"), binary(3000, 11));
        files.store(QStringLiteral("FM0"), QStringLiteral("EMPTY.DAT"), QByteArray());
        return files;
    }

    // A file that cannot be opened gives a text of its own, so it is not mistaken for an empty
    // file.
    QByteArray read(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static QByteArray sha(const QByteArray& data) {
        return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
    }
    QString backup_folder() const {
        return QDir(macros->backup_root()).filePath(QStringLiteral("2024-05-06_070809"));
    }
    // Counts the lines that contain part, so a line holding it twice counts once.
    int count_events(const QString& part) const {
        int n = 0;
        for (const QString& e : events)
            n += e.contains(part) ? 1 : 0;
        return n;
    }
    // Runs once, the first time the pump runs events while cond holds.
    void when(std::function<bool()> cond, std::function<void()> action) {
        world.pump.on_pump = [this, cond = std::move(cond), action = std::move(action)] {
            if (!cond())
                return;
            // The action lives inside the hook, and clearing the hook destroys it, hence the copy.
            // Clearing before the call lets the action set a new hook with when().
            const std::function<void()> run = action;
            world.pump.on_pump = nullptr;
            run();
        };
    }

    QTemporaryDir work;
    Paths paths;
    VirtualWorld world;
    RecordingWindow bench;
    PcLinkDevice pclink{world.channel, world.monitor, &bench};
    RecordingBackupView view;
    std::unique_ptr<sim::VirtualDevice> device;
    std::unique_ptr<DeviceOnFakePort> host;
    std::unique_ptr<BackupMacros> macros;
    QStringList events;
};

} // namespace korinte::testing
