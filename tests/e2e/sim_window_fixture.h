#pragma once

// The real main window on the real serial port layer, talking over a pseudo-terminal to the
// korinte-sim program serving a copy of the sample device. Only the dialogs are scripted, since
// real message boxes would block.

#include "link/cp932.h"
#include "platform/folder_port_setup.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_one_shot_timer.h"
#include "platform/qt_serial_port.h"
#include "platform/system_clock.h"
#include "tests/support/sim_world.h"
#include "tests/support/virtual_world.h"
#include "ui/frm_tevo.h"
#include "ui/window_views.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace korinte::testing {

inline constexpr int kCable = 0;
inline constexpr int kInfrared = 1;
inline constexpr int kSpeed19200 = 6;

// Bytes that are not text and not a repeat of a short pattern.
inline QByteArray patterned(qsizetype n, int seed) {
    QByteArray data(n, '\0');
    quint32 x = static_cast<quint32>(seed) * 2654435761u + 1;
    for (qsizetype i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        data[i] = static_cast<char>(x >> 16);
    }
    return data;
}

class SimWindowTest : public SimWorldTest {
protected:
    void SetUp() override {
        if (!QFileInfo(QString::fromLocal8Bit(kSimProgram)).isExecutable())
            GTEST_SKIP() << "korinte-sim was not built";
        ASSERT_NO_FATAL_FAILURE(make_world());
        // The window runs in this process: its folders are the world's.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(temp.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(temp.filePath(QStringLiteral("data"))));
    }

    void TearDown() override {
        for (QTimer* t : helpers)
            delete t;
        helpers.clear();
        commands.reset();
        window.reset();
        end_sim();
        if (HasFailure())
            std::fprintf(stderr, "korinte-sim said:\n%s\n", sim_log.constData());
    }

    // A line typed on the sim's standard input (the device's user pressing a key).
    void tell_sim(const char* line) {
        sim.write(line);
        sim.write("\n");
    }

    // The window as the program builds it, with its connection set on the environment panel
    // as a user would, then the bench in view.
    void open_window(int type = kCable, int speed = kSpeed19200) {
        port = std::make_unique<QtSerialPort>(pump, settings_folder);
        port_setup = std::make_unique<FolderPortSetup>(settings_folder);
        window = std::make_unique<frm_tevo>(
            WindowServices{*port, pump, clock, tim_out, dialogs, settings_folder, working_folder},
            *port_setup);
        window->set_end_handler([] {});
        commands = std::make_unique<BenchCommands>(*window);
        bench = window->bench_panel();
        monitor = window->monitor_panel();
        window->main_panel()->cmd_check()->click();
        ASSERT_FALSE(window->panel(QStringLiteral("ENV"))->isHidden());
        EnvPanel* env = window->env_panel();
        env->cmb_type()->setCurrentIndex(type);
        env->cmb_port()->setCurrentIndex(0);
        if (type == kCable)
            env->cmb_speed()->setCurrentIndex(speed);
        env->cmd_env(2)->click(); // save
        ASSERT_EQ(window->settings().TYPE, type);
        ASSERT_EQ(window->settings().PORT, 0);
        window->main_panel()->cmd_bench()->click();
        ASSERT_TRUE(showing("BENCH"));
    }

    bool showing(const char* panel) const {
        return !window->panel(QString::fromLatin1(panel))->isHidden();
    }

    // Runs action once, the first time cond holds, checked every few milliseconds while the
    // window's waits run.
    void when(std::function<bool()> cond, std::function<void()> action) {
        auto* timer = new QTimer;
        helpers.append(timer);
        QObject::connect(timer, &QTimer::timeout,
                         [timer, cond = std::move(cond), action = std::move(action)] {
                             if (!cond())
                                 return;
                             timer->stop();
                             action();
                         });
        timer->start(5);
    }

    // The bytes the monitor shows as moved.
    qint64 shown_bytes() const { return monitor->lbl_send_size()->text().trimmed().toLongLong(); }
    // Presses the monitor's cancel button once at least this many bytes have moved.
    void cancel_after_bytes(qint64 bytes) {
        when([this, bytes] { return showing("MON") && shown_bytes() >= bytes; },
             [this] {
                 bytes_at_cancel = shown_bytes();
                 monitor->cmd_cancel()->click();
             });
    }

    // Presses 開始(G) as soon as the confirmation panel is up, then runs after.
    void start_on_dispatch(std::function<void()> after = {}) {
        when([this] { return showing("DISPATCH"); },
             [this, after = std::move(after)] {
                 window->dispatch_panel()->cmd_start(0)->click();
                 if (after)
                     after();
             });
    }

    // cmb_file as the user types it, then the RFF button.
    void list_drive(const QString& drive, const QString& pattern = QStringLiteral("*.*")) {
        bench->cmb_drive()->setEditText(drive);
        bench->cmb_file()->setEditText(pattern);
        bench->cmd_cmd(7)->click();
    }
    QStringList listed() const {
        QStringList lines;
        for (int row = 0; row < bench->lst_file()->count(); ++row)
            lines << bench->lst_file()->item(row)->text();
        return lines;
    }
    // Selects the listing lines whose name column starts with the given names.
    void select_listed(const QStringList& names) {
        for (int row = 0; row < bench->lst_file()->count(); ++row) {
            QListWidgetItem* item = bench->lst_file()->item(row);
            for (const QString& name : names)
                if (item->text().startsWith(name + QLatin1Char(' ')))
                    item->setSelected(true);
        }
    }
    QString verdict() const { return monitor->lbl_status()->text(); }

    QtEventPump pump;
    SystemClock clock;
    QtOneShotTimer tim_out;
    RecordingDialogs dialogs;
    std::unique_ptr<QtSerialPort> port;
    std::unique_ptr<FolderPortSetup> port_setup;
    std::unique_ptr<frm_tevo> window;
    std::unique_ptr<BenchCommands> commands;
    BenchPanel* bench = nullptr;
    MonitorPanel* monitor = nullptr;
    QList<QTimer*> helpers;
    qint64 bytes_at_cancel = -1;
};

} // namespace korinte::testing
