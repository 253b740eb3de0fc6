/*
 * Builds the main window and passes what the user does on to its session. The constructor loads
 * the settings, creates five panels on one window, fills their lists and shows the first; from
 * then on show_panel swaps panels and resizes the window to the one shown. Panel signals arrive at
 * the click handlers, which call the session, its channel or the installed command runner. The
 * link reports back through the LinkView methods at the end, which touch the monitor panel and the
 * log model. Once closing_ is set, a command that is still finishing cannot bring the window back.
 */
#include "ui/frm_tevo.h"

#include "link/frames.h"
#include "pclink/bench_view.h"
#include "pclink/command_buttons.h"
#include "session/selection_lists.h"
#include "ui/file_filter.h"
#include "ui/lamp_colours.h"
#include "ui/program_icon.h"
#include "ui/twips.h"
#include "ui/ui_fonts.h"
#include "ui/widget_helpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

namespace korinte {

namespace {

constexpr int kLogLines = 2000;

// The frame and title bar the platform adds around a panel, as the layout allows for them.
constexpr int kFrameWidthTwips = 100;
// These two stand in for the real frame as long as a window has none to measure.
constexpr int kFrameHeightTwips = 390;

// Serves both loading and saving. Its last line promises that work goes on with the present
// values, so callers must carry on after showing it.
QString settings_error_text(const SettingsFileError& error) {
    return QStringLiteral("設定ファイルを読み書きできません。\n") + error.path +
           QStringLiteral("\n要因：") + error.reason +
           QStringLiteral("\n今の設定値のまま動作します（変更は保存されません）。");
}

// Takes the size with the frame, because move() places a window's frame and not its contents. On a
// free area of 1920 x 1040 at 0,0 an outer size of 400 x 300 lands at 760,370. Without a screen
// the widget stays where it is.
void centre_widget(QWidget* widget, const QSize& outer) {
    QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The area leaves out task bars, and its origin is not 0,0 on every monitor, so x() and y()
    // must be added.
    const QRect area = screen->availableGeometry();
    widget->move(area.x() + (area.width() - outer.width()) / 2,
                 area.y() + (area.height() - outer.height()) / 2);
}

// Keys like Enter and Esc act on the panel that holds the focus, so the new panel takes it.
void focus_first_control(QWidget* panel) {
    // Focus that already lies inside the panel is kept.
    QWidget* focused = QApplication::focusWidget();
    if (focused && panel->isAncestorOf(focused))
        return;
    for (QWidget* child : panel->findChildren<QWidget*>()) {
        // Visibility is asked relative to the panel: at start-up the window itself is not shown
        // yet, so isVisible() would turn down every control.
        if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(panel) &&
            child->isEnabled()) {
            child->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

} // namespace

// The session receives this window as its LinkView before any panel exists; the lamp and log
// methods use fr_mon_ and log_model_, which are null until created below. failure_messages_ is
// declared ahead of session_, so it is built first and outlives the session that refers to it.
frm_tevo::frm_tevo(const WindowServices& services, PortSetup& port_setup, QWidget* parent)
    : QWidget(parent), failure_messages_(services.dialogs),
      session_(services, *this, failure_messages_) {
    setObjectName(QStringLiteral("frm_tevo"));
    setWindowTitle(QString::fromUtf8(kProgramTitle));
    setWindowIcon(program_icon());
    setFont(gothic_font());

    // A standard panel's size, centred, until the first panel shown sizes the window.
    setFixedSize(twips_size(6615, 4635));
    centre_on_screen();

    // The settings from their file, which is created when missing; a file that cannot be read
    // or written is reported.
    if (auto error = session_.load_settings())
        session_.dialogs().message(settings_error_text(*error));

    fr_main_ = new MainPanel(this, session_.paths());
    fr_env_ = new EnvPanel(this);
    fr_mon_ = new MonitorPanel(this);
    fr_bench_ = new BenchPanel(this);
    fr_dispatch_ = new DispatchPanel(this);

    // The diagnostic log lies beyond the right edge of every panel. Nothing reads the log but a
    // person debugging; its newest lines are enough, and a log that grows by a few lines a block
    // must not slow a long transfer.
    log_model_ = new LogRingModel(kLogLines, this);
    List1_ = new QListView(this);
    List1_->setObjectName(QStringLiteral("List1"));
    List1_->setAccessibleName(QStringLiteral("List1"));
    List1_->setGeometry(twips_rect(9600, 120, 3000, 3600));
    // The view measures one row and applies it to all, which keeps laying out 2000 lines cheap.
    List1_->setUniformItemSizes(true);
    List1_->setModel(log_model_);
    cmd_clear_ = make_button(this, QStringLiteral("cmd_clear"), QStringLiteral("List Clear"),
                             twips_rect(9600, 3840, 1500, 375));
    // Out of view, so out of the keyboard's reach: Tab and then Space would empty the log unseen.
    List1_->setFocusPolicy(Qt::NoFocus);
    cmd_clear_->setFocusPolicy(Qt::NoFocus);

    connect_controls();

    // The selection lists and the fixed wire packets, then the environment panel's help text and
    // the main panel in view.
    fill_selection_lists();
    (void)wire_packets();
    // Puts the loaded values into the lists, so it has to follow both load_settings and
    // fill_selection_lists.
    show_env_help(0);
    env_port_controls_ = new EnvPortControls(*fr_env_, port_setup, this);
    // The window becomes visible here, still inside the constructor, since show_panel ends with
    // show().
    show_panel(QStringLiteral("MAIN"));
}

// Deletes the details window while this object's members still exist. A deleted child leaves its
// parent's list, so QWidget does not delete it again, and a null pointer is harmless.
frm_tevo::~frm_tevo() {
    delete details_;
}

void frm_tevo::connect_controls() {
    connect(fr_main_->cmd_check(), &QPushButton::clicked, this,
            [this] { show_panel(QStringLiteral("ENV")); });
    connect(fr_main_->cmd_bench(), &QPushButton::clicked, this,
            [this] { show_panel(QStringLiteral("BENCH")); });
    connect(fr_main_->cmd_end(), &QPushButton::clicked, this, &frm_tevo::cmd_end_Click);
    connect(fr_env_, &EnvPanel::cmd_env_clicked, this, &frm_tevo::cmd_env_Click);
    connect(fr_mon_, &MonitorPanel::cmd_cancel_clicked, this, &frm_tevo::cmd_cancel_Click);
    connect(fr_bench_, &BenchPanel::cmd_cmd_clicked, this, &frm_tevo::cmd_cmd_Click);
    connect(fr_bench_, &BenchPanel::cmd_select_file_clicked, this,
            &frm_tevo::cmd_select_file_Click);
    connect(fr_bench_, &BenchPanel::cmd_disp_clicked, this, &frm_tevo::cmd_disp_Click);
    connect(fr_dispatch_, &DispatchPanel::cmd_start_clicked, this, &frm_tevo::cmd_start_Click);
    connect(cmd_clear_, &QPushButton::clicked, log_model_, &LogRingModel::clear);
}

// Meant to run once, from the constructor: the drive list is only added to, so a second call would
// double its entries.
void frm_tevo::fill_selection_lists() {
    // Clearing and adding both change the current index; the blocker keeps those steps from
    // reaching slots as if the user had chosen something.
    const auto refill = [](QComboBox* list, const QStringList& entries) {
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(entries);
    };
    refill(fr_env_->cmb_type(), connection_type_entries());
    refill(fr_env_->cmb_port(), port_entries());
    refill(fr_env_->cmb_speed(), speed_entries());
    fr_bench_->cmb_drive()->addItems(drive_entries());
    fr_bench_->cmb_drive()->setCurrentIndex(0);
    refill(fr_bench_->cmb_file(), file_pattern_entries());
    // Preselects the last pattern. With no entries this is index -1, which means no selection.
    fr_bench_->cmb_file()->setCurrentIndex(fr_bench_->cmb_file()->count() - 1);
}

// Gives null for an unknown name, which callers must check.
QWidget* frm_tevo::panel(const QString& name) const {
    const QString key = name.toUpper();
    if (key == QLatin1String("MAIN"))
        return fr_main_;
    if (key == QLatin1String("ENV"))
        return fr_env_;
    if (key == QLatin1String("MON"))
        return fr_mon_;
    if (key == QLatin1String("BENCH"))
        return fr_bench_;
    if (key == QLatin1String("DISPATCH"))
        return fr_dispatch_;
    return nullptr;
}

void frm_tevo::hide_panels() {
    for (QWidget* frame : {static_cast<QWidget*>(fr_main_), static_cast<QWidget*>(fr_env_),
                           static_cast<QWidget*>(fr_mon_), static_cast<QWidget*>(fr_bench_),
                           static_cast<QWidget*>(fr_dispatch_)})
        frame->hide();
}

// An unknown name hides every panel and still centres and shows the window, at its previous size.
void frm_tevo::show_panel(const QString& name) {
    hide_panels();
    if (QWidget* shown = panel(name)) {
        setFixedSize(shown->size());
        // The log lies beyond the right edge of every panel; its rows follow only if a panel
        // ever reaches it.
        log_model_->set_in_view(QRect(QPoint(0, 0), shown->size()).intersects(List1_->geometry()));
        shown->move(0, 0);
        shown->show();
        focus_first_control(shown);
        // A transfer may keep the event loop waiting, so the monitor gets its pending events
        // before the caller goes on. Other slots can run inside this call.
        if (shown == fr_mon_)
            session_.pump().process_pending();
    }
    centre_on_screen();
    // closing_ is never set back, so a command that returns to its panel after the close leaves
    // the window hidden.
    if (!closing_)
        show();
}

// closing_ must be set before abandon(), because ending a command can lead to show_panel.
void frm_tevo::closeEvent(QCloseEvent* event) {
    closing_ = true;
    session_.abandon();
    if (details_)
        details_->close();
    QWidget::closeEvent(event);
}

// Starts from the estimated frame and replaces it with the measured one once the window is
// visible. A frame of 416 x 339 around contents of 400 x 300 adds 16 x 39 to size(). Equal sizes
// mean that no frame is reported, and the estimate stays.
void frm_tevo::centre_on_screen() {
    QSize outer = size() + twips_size(kFrameWidthTwips, kFrameHeightTwips);
    if (isVisible() && frameGeometry().size() != size())
        outer = frameGeometry().size() - geometry().size() + size();
    centre_widget(this, outer);
}

// Mode 1 changes the settings in memory only; writing the file is a separate step. Other modes do
// nothing.
void frm_tevo::show_env_help(int mode) {
    if (mode == 0)
        fr_env_->put_settings(session_.settings());
    else if (mode == 1)
        fr_env_->take_settings(session_.settings());
}

void frm_tevo::cmd_env_Click(int index) {
    switch (index) {
    case 1:
        run_port_test();
        break;
    // The controls' values are taken over before saving. If the file cannot be written they still
    // apply for this run, and the main panel returns all the same.
    case 2:
        show_env_help(1);
        if (auto error = session_.save_settings())
            session_.dialogs().message(settings_error_text(*error));
        show_panel(QStringLiteral("MAIN"));
        break;
    // Leaves without saving: the settings overwrite the edits, so the panel shows the values in
    // force when it is next opened.
    case 3:
        show_env_help(0);
        show_panel(QStringLiteral("MAIN"));
        break;
    default: // the help text is always on the panel
        break;
    }
}

// The test runs inside this call, so pending events are handled first to let the panel show its
// started state.
void frm_tevo::run_port_test() {
    fr_env_->begin_port_test();
    session_.pump().process_pending();
    session_.run_port_test([this](const QString& line) { fr_env_->add_port_line(line); });
    fr_env_->port_test_finished();
}

bool frm_tevo::pick_file(const QString& filter, qint16 filter_index, QString& chosen) {
    OpenFileRequest request;
    request.title = QStringLiteral("ファイルの選択");
    request.filters = parse_file_filter(filter);
    // filter_index counts from 1 and the request from 0. With three filters, 2 becomes 1, 0
    // becomes 0 and 9 becomes 2; with no filters the result is 0.
    request.initial_filter =
        qBound(0, filter_index - 1, qMax(0, static_cast<int>(request.filters.size()) - 1));
    request.default_suffix = QStringLiteral("TXT");
    request.initial_name = last_picked_name_;
    const std::optional<QString> answer = session_.dialogs().open_file(request);
    // Cancelling empties the caller's string but keeps last_picked_name_, so the next dialog still
    // offers the earlier choice.
    if (!answer) {
        chosen.clear();
        return false;
    }
    chosen = *answer;
    last_picked_name_ = chosen;
    return true;
}

// An installed runner gets every index, the close button's included; the code after it works only
// without one.
void frm_tevo::cmd_cmd_Click(int index) {
    if (command_runner_) {
        command_runner_(index);
        return;
    }
    if (index == button_index(CommandButton::kClose)) {
        session_.channel().close_port();
        show_panel(QStringLiteral("MAIN"));
    }
}

void frm_tevo::cmd_select_file_Click() {
    QString chosen;
    if (!pick_file(send_list_filter(), kSendListFilterIndex, chosen))
        return;
    QListWidget* list = fr_bench_->lst_file();
    // The list holds either PC paths to send or other entries, and the first row decides which.
    // Other entries are cleared before a path is added, so the two kinds do not mix.
    if (list->count() > 0 && !is_pc_path(list->item(0)->text()))
        list->clear();
    fr_bench_->add_send_path(chosen);
}

void frm_tevo::show_details(const QStringList& lines) {
    open_details_window();
    for (const QString& line : lines)
        add_sorted_item(details_->lst_list(), line);
    details_->show();
    details_->raise();
}

void frm_tevo::open_details_window() {
    // details_ turns null by itself when the dialog is destroyed, and then a new one is made.
    // Centring happens only on creation, so a window the user has moved stays put.
    if (!details_) {
        details_ = new frm_list(this);
        centre_widget(details_, details_->size() + twips_size(kFrameWidthTwips, kFrameHeightTwips));
    }
    details_->lst_list()->clear();
}

// The old rows are emptied before the file is read, so a missing or unreadable file never leaves
// an outdated listing on view. A missing file ends quietly, an unreadable one with a message.
void frm_tevo::cmd_disp_Click() {
    open_details_window();
    const ResponseFileRead listing = session_.read_response_file();
    if (!listing.exists)
        return;
    if (!listing.error.isEmpty()) {
        session_.dialogs().message(QStringLiteral("取得ファイル情報を読めません。\n") +
                                   session_.paths().response_path + QStringLiteral("\n要因：") +
                                   listing.error);
        return;
    }
    for (const QString& line : listing.lines)
        add_sorted_item(details_->lst_list(), line);
    details_->show();
    details_->raise();
}

// One button with two roles. During a transfer it only asks for the cancel and the monitor stays;
// once it reads as closing, it is set back for the next transfer and the bench returns.
void frm_tevo::cmd_cancel_Click() {
    if (!fr_mon_->cancel_is_closing()) {
        session_.request_cancel();
        return;
    }
    fr_mon_->set_cancel_cancelling();
    show_panel(QStringLiteral("BENCH"));
    session_.channel().stop_timeout();
}

void frm_tevo::cmd_start_Click(int index) {
    // Shifts the button index past 0, which means still waiting: button 0 answers 1 (start),
    // button 1 answers 2 (cancel).
    session_.answer_wizard(index + 1);
}

// The port is closed before an end handler runs. Without a handler, close() passes through
// closeEvent, which abandons running work before the application quits.
void frm_tevo::cmd_end_Click() {
    if (details_)
        details_->close();
    session_.channel().close_port();
    if (end_handler_) {
        end_handler_();
        return;
    }
    close();
    QCoreApplication::quit();
}

void frm_tevo::set_send_lamp(bool active) {
    // The constants are in blue-green-red order: 0x00FFFF00 is blue FF, green FF, red 00, hence
    // cyan. Reading them as RGB would give yellow.
    fr_mon_->set_lamp(fr_mon_->s_send(), colour_from_bgr(active ? kActiveColour : kIdleColour));
}

void frm_tevo::set_receive_lamp(bool active) {
    fr_mon_->set_lamp(fr_mon_->s_receive(), colour_from_bgr(active ? kActiveColour : kIdleColour));
}

// The ring takes the line at once; List1 follows in batches.
void frm_tevo::append_log(const QString& line) {
    log_model_->append(line);
}

void frm_tevo::show_block_no(const QString& text) {
    fr_mon_->show_block_no(text);
}

} // namespace korinte
