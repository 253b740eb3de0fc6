/*
 * Runs one guided transfer between the PC and the device. Direction and connection pick a transfer
 * mode, which is kept in a member and must be set before run_data_wizard. That method shows the
 * matching steps, waits for the user's answer and has run_transfer call the sender or receiver for
 * the mode. The verdict combines the transfer's result with the link flags it left behind. A
 * successful receive is then copied into the history.
 */
#include "datacomm/data_wizard.h"

#include "datacomm/framed_transfer.h"
#include "datacomm/received_history.h"
#include "datacomm/text_transfer.h"
#include "datacomm/wizard_view.h"
#include "link/serial_channel.h"

#include <QDateTime>

namespace korinte {

namespace {

// Any other answer, such as the 0 set before the wait, means the user has not chosen yet.
constexpr int kAnswerStart = 1;
constexpr int kAnswerCancel = 2;

} // namespace

DataWizard::DataWizard(SerialChannel& channel, MonitorView& monitor, WizardView& view, Paths paths,
                       PanelView* panels)
    : channel_(channel), monitor_(monitor), view_(view), panels_(panels), paths_(std::move(paths)) {
}

void DataWizard::show_panel(Panel panel) {
    if (panels_ != nullptr)
        panels_->show_panel(panel);
}

bool DataWizard::send_data(const QString& path, bool infrared) {
    set_transfer_mode(infrared ? kFramedSend : kTextSend);
    return run_data_wizard(path, {});
}

bool DataWizard::receive_data(const QString& path, bool infrared) {
    set_transfer_mode(infrared ? kFramedReceive : kTextReceive);
    if (!run_data_wizard(path, wizard_kind::kReceive))
        return false;
    // The next receive replaces the file; a copy of each whole one stays in the history.
    FileProblem error;
    const std::optional<ReceivedCopy> copy = keep_received_data(
        paths_.app_dir, path, infrared ? QStringLiteral("framed") : QStringLiteral("text"),
        QDateTime::currentDateTime(), &error);
    // The data is already in place at path, so a failed copy is reported but the receive still
    // counts as a success.
    if (!copy) {
        channel_.report_failure(Failure::file_failed(error));
        return true;
    }
    // The verdict was first shown without a count, because decoding happens only while the copy is
    // made; it is shown again if characters were lost.
    if (copy->undecodable > 0)
        view_.show_verdict(wizard_verdict(channel_.flags(), true), copy->undecodable);
    return true;
}

bool DataWizard::run_data_wizard(const QString& path, const QString& kind) {
    view_.show_steps(wizard_steps(kind, transfer_mode_));
    // Cleared before the wait, or a start left over from the previous run would begin this
    // transfer at once.
    view_.set_wizard_answer(0);
    show_panel(Panel::kDispatch);
    if (!wait_for_answer()) {
        show_panel(Panel::kBench);
        channel_.record_failure(FailureCause::kCancelled);
        return false;
    }
    show_panel(Panel::kMonitor);
    const bool result = run_transfer(path);
    view_.set_cancel_closing();
    view_.show_verdict(wizard_verdict(channel_.flags(), result));
    return result;
}

// True for start, false for cancel. The buttons set the answer and wake the pump.
bool DataWizard::wait_for_answer() {
    for (;;) {
        const int answer = view_.wizard_answer();
        if (answer == kAnswerStart)
            return true;
        if (answer == kAnswerCancel)
            return false;
        channel_.wait_for_activity();
    }
}

bool DataWizard::run_transfer(const QString& path) {
    switch (transfer_mode_) {
    case kTextSend:
        return send_data_text(channel_, monitor_, path);
    case kTextReceive:
        return receive_data_text(channel_, monitor_, path);
    case kFramedSend:
        return send_data_framed(channel_, monitor_, paths_, path);
    case kFramedReceive:
        return receive_data_framed(channel_, monitor_, path);
    // A mode outside the four transfers nothing and gives a failed result.
    default:
        return false;
    }
}

} // namespace korinte
