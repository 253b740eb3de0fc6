#pragma once

#include "cli/cli_text.h"
#include "cli/wizard_text.h"
#include "datacomm/wizard_view.h"
#include "link/link_view.h"
#include "pclink/transfer_progress.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>

namespace korinte::cli {

// Where messages for the user go (standard error), one call per message.
using MessageSink = std::function<void(const QString&)>;

// The serial link's lamps, log and block number: nothing on a terminal (--trace shows the bytes).
class QuietLinkView : public LinkView {
public:
    void set_send_lamp(bool) override {}
    void set_receive_lamp(bool) override {}
    void append_log(const QString&) override {}
    void show_block_no(const QString&) override {}
};

// What a transfer and the wizard show, as the command line has them: the file a transfer is at
// labels the progress, the wizard's steps go to the user and its verdict is kept for the command
// to print; the wizard starts at once, since the device is what the command waits for. The
// wizard's panels have no place on a terminal: the command line gives it none.
class TextViews : public TransferProgress, public WizardView {
public:
    explicit TextViews(MessageSink tell) : tell_(std::move(tell)) {}

    // TransferProgress: the step and the file it is at, in the terminal's words ("receiving
    // S1:MEMO.TXT").
    void show_step(TransferStep step, const QString& subject) override {
        if (file_name_)
            file_name_(transfer_step_text(step, subject));
    }
    void set_file_name_sink(MessageSink sink) { file_name_ = std::move(sink); }

    // WizardView: the window's step that names its start button becomes the terminal's own.
    void show_steps(const WizardSteps& steps) override {
        tell_(terminal_steps(wizard_instructions(steps)));
    }
    void set_start_step(const QString& text) { start_step_ = text; }
    int wizard_answer() const override { return wizard_answer_; }
    void set_wizard_answer(int answer) override { wizard_answer_ = answer == 0 ? 1 : answer; }
    void show_verdict(WizardVerdict verdict, int undecodable) override {
        status_ = wizard_verdict_text(verdict, undecodable);
    }
    void set_cancel_closing() override {}

    const QString& status() const { return status_; }
    // Ends a wizard that waits (it never does for long: it starts at once).
    void cancel_wizard() { wizard_answer_ = 2; }

private:
    // The steps with the one that names the window's start button, "(G)", put as the terminal
    // has it: its number kept, its words start_step_.
    QString terminal_steps(const QString& text) const {
        QStringList lines = text.split(QLatin1Char('\n'));
        static const QRegularExpression number(QStringLiteral("^\\s*[0-9０-９]+(\\.|．)\\s*"));
        for (QString& line : lines) {
            if (!line.contains(QStringLiteral("(G)")) || start_step_.isEmpty())
                continue;
            const QRegularExpressionMatch m = number.match(line);
            const bool ends_in_cr = line.endsWith(QLatin1Char('\r'));
            line = (m.hasMatch() ? m.captured(0) : QString()) + start_step_ +
                   (ends_in_cr ? QStringLiteral("\r") : QString());
        }
        return lines.join(QLatin1Char('\n'));
    }

    MessageSink tell_;
    MessageSink file_name_;
    QString start_step_;
    QString status_;
    int wizard_answer_ = 1;
};

} // namespace korinte::cli
