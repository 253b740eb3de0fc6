#pragma once

#include "pclink/command_buttons.h"
#include "platform/platform_services.h"
#include "services/dialogs.h"
#include "ui/frm_tevo.h"
#include "ui/window_views.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

namespace korinte::bench {

// The bench's dialogs: messages go to standard error, questions are answered yes, and each
// file dialog takes the next of open_answers.
class ScriptedDialogs : public Dialogs {
public:
    void message(const QString& text, const QString&) override;
    bool confirm(const QString&, const QString&) override { return true; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> open_file(const OpenFileRequest&) override;
    std::deque<QString> open_answers;
};

// What the device counted so far, from its status line.
struct DeviceCounts {
    qint64 from_pc = 0;
    qint64 to_pc = 0;
    qint64 answers = 0;
    qint64 median_answer_us = 0;
    qint64 p99_answer_us = 0;
    qint64 slow_answers = 0; // over 2 ms
};

// One korinte-sim process and the window on COM1, in folders of their own.
class SimRun {
public:
    SimRun(const QString& root, const QStringList& sim_options);
    ~SimRun();
    SimRun(const SimRun&) = delete;
    SimRun& operator=(const SimRun&) = delete;

    QString device_path(const QString& name) const { return root_ + "/device/S1/" + name; }
    QString working_path(const QString& name) const { return working_folder_ + name; }
    QString root_path(const QString& name) const { return root_ + "/" + name; }

    // Starts the device and shows the window on the given connection type and speed index.
    bool start(int type, int speed);
    void tell_sim(const QByteArray& line);
    DeviceCounts counts();

    // Runs events, sleeping between them, until cond holds or ms have passed. (processEvents
    // with a time limit never sleeps: it would spin and count as the program's CPU time.)
    bool wait_until(const std::function<bool()>& cond, int ms);
    bool wait_for_log(const char* text, int ms);

    // Lists S1: and selects the line of name, ready for RFU.
    void list_and_select(const QString& name);
    void upload();
    void press(CommandButton button);
    void check(const QString& name);
    void download(const QString& path);
    // The data-communication buttons, with 開始(G) pressed as soon as the steps are shown and
    // the device's side started by `device_action` then (or before, for a send).
    // Returns the seconds from the start of both sides to the end of the transfer.
    double data_transfer(int index, const QByteArray& device_action);
    // One run of korinte-cli on COM1 at 19200, in the same folders; true when it ended with 0.
    bool run_cli(const QStringList& arguments);

    frm_tevo* window() const { return window_.get(); }
    void press_close();
    QString verdict() const;

    ScriptedDialogs dialogs_;

private:
    QString root_, settings_folder_, working_folder_;
    QStringList sim_options_;
    QProcess sim_;
    QByteArray log_;
    PlatformServices platform_;
    std::unique_ptr<frm_tevo> window_;
    std::unique_ptr<BenchCommands> commands_;
};

} // namespace korinte::bench
