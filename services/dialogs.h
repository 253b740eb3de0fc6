#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace korinte {

// One entry of a file-dialog filter: a description and its ';'-separated patterns.
struct FileFilter {
    QString description;
    QStringList patterns;
};

struct OpenFileRequest {
    QString title;
    QList<FileFilter> filters;
    int initial_filter = 0; // 0-based index into filters
    QString default_suffix;
    QString initial_name;
};

// Modal dialogs of the platform. Titles default to the program's title when empty.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void message(const QString& text, const QString& title = {}) = 0;
    // Yes/No question with the exclamation icon and No as the default button.
    virtual bool confirm(const QString& text, const QString& title = {}) = 0;
    // A line input; nullopt when the user cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& preset) = 0;
    // A file-open dialog; nullopt when the user cancelled, else the full path.
    virtual std::optional<QString> open_file(const OpenFileRequest& request) = 0;
    // Yes/No question with Yes as the default button. Dialogs that have none ask with No as
    // the default instead, the safer of the two.
    virtual bool ask_yes_default(const QString& text, const QString& title = {}) {
        return confirm(text, title);
    }
    // A folder dialog starting at start, with the newest of candidates chosen first; nullopt
    // when the user cancelled (or the dialogs have no folder dialog).
    virtual std::optional<QString> choose_folder(const QString& title, const QString& start,
                                                 const QStringList& newest_first) {
        (void)title;
        (void)start;
        (void)newest_first;
        return std::nullopt;
    }
};

} // namespace korinte
