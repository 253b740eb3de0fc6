#pragma once

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>

namespace korinte {

// The lines of a response file: decoded from code page 932, each ending at CR (a LF right after
// it is skipped).
QStringList response_file_lines(const QByteArray& bytes);

// "詳細表示": the last file listing in a larger list; independent of the main window.
class frm_list : public QDialog {
    Q_OBJECT
public:
    explicit frm_list(QWidget* parent = nullptr);
    QListWidget* lst_list() const { return lst_list_; }
    QPushButton* cmd_close() const { return cmd_close_; }

private:
    QListWidget* lst_list_;
    QPushButton* cmd_close_;
};

} // namespace korinte
