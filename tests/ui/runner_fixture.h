#pragma once

#include "link/cp932.h"
#include "sim/core/virtual_device.h"
#include "tests/sim/device_on_fake_port.h"
#include "tests/ui/window_fixture.h"
#include "ui/window_views.h"

#include <QDateTime>
#include <functional>
#include <memory>

namespace korinte::testing {

// The main window with its command runner installed, a virtual device at the far end of the
// port, and the bench in view.
class RunnerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        open_window();
        commands = std::make_unique<BenchCommands>(*window);
        bench = window->bench_panel();
        monitor = window->monitor_panel();
        new_device();
        window->show_panel(QStringLiteral("BENCH"));
    }
    void TearDown() override {
        world.pump.on_pump = nullptr;
        host.reset();
        commands.reset();
    }

    // A fresh device with the sample files on a paced 9600 bit/s line, so every exchange takes
    // (virtual) time and the window's events run during it.
    void new_device() {
        host.reset();
        device = std::make_unique<sim::VirtualDevice>(sample_files());
        device->on_event = [this](const QString& line) { events.append(line); };
        host = std::make_unique<DeviceOnFakePort>(world, *device);
        host->set_line_rate({9600, 10});
    }
    static sim::DeviceFiles sample_files() {
        sim::DeviceFiles files;
        files.now_for_new_files = QDateTime(QDate(2024, 1, 2), QTime(3, 4));
        files.add_drive(QStringLiteral("S1"));
        files.store(QStringLiteral("S1"), QStringLiteral("MEMO.TXT"), "hello\r\n");
        files.store(QStringLiteral("S1"), QStringLiteral("PROG.BAS"), "10 PRINT\r\n");
        files.store(QStringLiteral("S1"), QStringLiteral("GAME.BAS"), binary(600));
        return files;
    }
    static QByteArray binary(qsizetype n) {
        QByteArray data(n, '\0');
        for (qsizetype i = 0; i < n; ++i)
            data[i] = static_cast<char>((i * 37 + i / 256) & 0xFF);
        return data;
    }

    // cmb_file as the user types it.
    void type_pattern(const QString& pattern) { bench->cmb_file()->setEditText(pattern); }
    // A listing as the RFF button leaves it, with the rows chosen selected.
    void list_device_files(const QList<int>& selected_rows = {}) {
        type_pattern(QStringLiteral("*.*"));
        bench->cmd_cmd(7)->click();
        for (int row : selected_rows)
            bench->lst_file()->item(row)->setSelected(true);
    }
    QStringList selected_texts() const {
        QStringList texts;
        for (int row = 0; row < bench->lst_file()->count(); ++row)
            if (bench->lst_file()->item(row)->isSelected())
                texts << bench->lst_file()->item(row)->text();
        return texts;
    }
    bool saw(const QString& part) const {
        for (const QString& e : events)
            if (e.contains(part))
                return true;
        return false;
    }
    // Runs once, the first time the pump runs events while cond holds.
    void when(std::function<bool()> cond, std::function<void()> action) {
        world.pump.on_pump = [this, cond = std::move(cond), action = std::move(action)] {
            if (!cond())
                return;
            // Clearing the hook destroys this closure: keep what runs next in locals.
            const std::function<void()> run = action;
            world.pump.on_pump = nullptr;
            run();
        };
    }
    // Lets virtual time run on, so bytes still on the line reach the device.
    void settle(qint64 ms) {
        const qint64 until = world.scheduler.now_ms() + ms;
        while (world.scheduler.now_ms() < until)
            world.pump.wait_for_activity(static_cast<int>(until - world.scheduler.now_ms()));
    }
    bool showing(const char* panel) const {
        return !window->panel(QString::fromLatin1(panel))->isHidden();
    }
    void press_cancel_at(qint64 at_ms) {
        world.scheduler.schedule_at(at_ms, [this] { monitor->cmd_cancel()->click(); });
    }

    std::unique_ptr<BenchCommands> commands;
    BenchPanel* bench = nullptr;
    MonitorPanel* monitor = nullptr;
    std::unique_ptr<sim::VirtualDevice> device;
    std::unique_ptr<DeviceOnFakePort> host;
    QStringList events;
};

} // namespace korinte::testing
