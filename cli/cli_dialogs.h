#pragma once

#include "services/dialogs.h"

#include <QStringList>

namespace korinte::cli {

// The dialogs the logic asks for, on a command line that never waits for a window: messages are
// kept for the command to report with their cause, questions are answered by the options
// (--yes) and otherwise refused, and no file dialog or input box is ever shown.
class CliDialogs : public Dialogs {
public:
    explicit CliDialogs(bool yes) : yes_(yes) {}

    void message(const QString& text, const QString&) override { messages_ << text; }
    bool confirm(const QString& text, const QString&) override {
        messages_ << text;
        return yes_;
    }
    std::optional<QString> input(const QString& prompt, const QString&, const QString&) override {
        messages_ << prompt;
        return std::nullopt;
    }
    std::optional<QString> open_file(const OpenFileRequest&) override { return std::nullopt; }

    const QStringList& messages() const { return messages_; }
    QString last_message() const { return messages_.isEmpty() ? QString() : messages_.last(); }
    void clear() { messages_.clear(); }

private:
    bool yes_;
    QStringList messages_;
};

} // namespace korinte::cli
