#pragma once

#include <QDialog>
#include <QListWidget>
#include <QPushButton>

namespace korinte {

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
