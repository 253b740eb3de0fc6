#pragma once

#include "link/link_flags.h"
#include "link/link_view.h"
#include "link/serial_channel.h"
#include "session/session.h"
#include "settings/paths.h"
#include "settings/settings.h"
#include "ui/bench_panel.h"
#include "ui/dispatch_panel.h"
#include "ui/env_panel.h"
#include "ui/env_port_controls.h"
#include "ui/failure_text.h"
#include "ui/frm_list.h"
#include "ui/log_ring_model.h"
#include "ui/main_panel.h"
#include "ui/monitor_panel.h"

#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

namespace korinte {

// The platform's services the window's session works through.
using WindowServices = SessionServices;

inline constexpr char kProgramTitle[] = "Advanced Korinte for windows Beta 5";

// The main window: five panels of which one is shown, built around one session that owns the
// settings, the link and the commands. Creating it is the program's start-up; port_setup is
// what the environment panel sets up beside the settings (the COM ports' devices, the support
// log's switch).
class frm_tevo : public QWidget, public LinkView {
    Q_OBJECT
public:
    frm_tevo(const WindowServices& services, PortSetup& port_setup, QWidget* parent = nullptr);
    ~frm_tevo() override;

    // Panels by name, compared without regard to case: "MAIN", "ENV", "MON", "BENCH", "DISPATCH".
    void show_panel(const QString& name);
    void hide_panels();
    QWidget* panel(const QString& name) const;

    // 0: settings into the environment lists and the help text; 1: the lists into the settings.
    void show_env_help(int mode);

    // The file-open dialog; false (and an empty name) when the user cancelled.
    bool pick_file(const QString& filter, qint16 filter_index, QString& chosen);

    // The bench's command buttons. The command runner installs itself here.
    void cmd_cmd_Click(int index);
    void set_command_runner(std::function<void(int)> runner) {
        command_runner_ = std::move(runner);
    }

    void cmd_select_file_Click();
    void cmd_disp_Click();
    // The details window with the lines given (the listing of every drive).
    void show_details(const QStringList& lines);
    void cmd_cancel_Click();
    void cmd_env_Click(int index);
    void cmd_start_Click(int index);
    void cmd_end_Click();
    // What ending the program does after the port is closed; tests replace it.
    void set_end_handler(std::function<void()> handler) { end_handler_ = std::move(handler); }

    // The wizard's answer: 0 while waiting, 1 start, 2 cancel.
    int wizard_answer() const { return session_.wizard_answer(); }
    void set_wizard_answer(int answer) { session_.set_wizard_answer(answer); }

    // LinkView
    void set_send_lamp(bool active) override;
    void set_receive_lamp(bool active) override;
    void append_log(const QString& line) override;
    void show_block_no(const QString& text) override;

    Session& session() { return session_; }
    SerialChannel& channel() { return session_.channel(); }
    Settings& settings() { return session_.settings(); }
    const Paths& paths() const { return session_.paths(); }
    EnvPortControls* env_port_controls() const { return env_port_controls_; }
    LinkFlags& flags() { return session_.flags(); }
    Dialogs& dialogs() { return session_.dialogs(); }
    EventPump& pump() { return session_.pump(); }
    LinkView& link_view() { return *this; }
    MonitorView& monitor_view() { return *fr_mon_; }
    BenchPanel& pclink_view() { return *fr_bench_; }

    MainPanel* main_panel() const { return fr_main_; }
    EnvPanel* env_panel() const { return fr_env_; }
    MonitorPanel* monitor_panel() const { return fr_mon_; }
    BenchPanel* bench_panel() const { return fr_bench_; }
    DispatchPanel* dispatch_panel() const { return fr_dispatch_; }
    QListView* List1() const { return List1_; }
    // The log's lines: List1 shows them in batches, and not at all while it is out of view.
    LogRingModel* log_model() const { return log_model_; }
    QPushButton* cmd_clear() const { return cmd_clear_; }
    // The details window while it exists.
    frm_list* details_window() const { return details_; }

protected:
    // Closing through the frame ends a running transfer or wizard wait, so the program does not
    // live on without a window.
    void closeEvent(QCloseEvent* event) override;

private:
    void fill_selection_lists();
    void run_port_test();
    void centre_on_screen();
    // Creates frm_list (centred) when it does not exist, and empties its list.
    void open_details_window();
    void connect_controls();

    FailureMessages failure_messages_;
    Session session_;
    MainPanel* fr_main_ = nullptr;
    EnvPanel* fr_env_ = nullptr;
    EnvPortControls* env_port_controls_ = nullptr;
    MonitorPanel* fr_mon_ = nullptr;
    BenchPanel* fr_bench_ = nullptr;
    DispatchPanel* fr_dispatch_ = nullptr;
    QListView* List1_ = nullptr;
    LogRingModel* log_model_ = nullptr;
    QPushButton* cmd_clear_ = nullptr;
    QPointer<frm_list> details_;
    bool closing_ = false;
    QString last_picked_name_;
    std::function<void(int)> command_runner_;
    std::function<void()> end_handler_;
};

} // namespace korinte
