#pragma once

#include "services/dialogs.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QFileDialog;

namespace korinte {

// The program's modal dialogs on Qt Widgets. An empty title means the program's title.
class WidgetDialogs : public Dialogs {
public:
    WidgetDialogs(QWidget* parent, QString program_title);

    void message(const QString& text, const QString& title = {}) override;
    bool confirm(const QString& text, const QString& title = {}) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& preset) override;
    std::optional<QString> open_file(const OpenFileRequest& request) override;
    bool ask_yes_default(const QString& text, const QString& title = {}) override;
    std::optional<QString> choose_folder(const QString& title, const QString& start,
                                         const QStringList& newest_first) override;

    // Sets up the file dialog for the request without showing it.
    static void configure_file_dialog(QFileDialog& dialog, const OpenFileRequest& request);

private:
    QString title_or_default(const QString& title) const;

    QPointer<QWidget> parent_;
    QString program_title_;
};

} // namespace korinte
