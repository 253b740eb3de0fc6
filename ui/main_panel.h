#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace korinte {

struct Paths;

// The MAIN panel: what the program is, and the ways to the environment panel, the bench and the
// end.
class MainPanel : public QGroupBox {
    Q_OBJECT
public:
    MainPanel(QWidget* parent, const Paths& paths);
    QPushButton* cmd_check() const { return cmd_check_; }
    QPushButton* cmd_bench() const { return cmd_bench_; }
    QPushButton* cmd_end() const { return cmd_end_; }

private:
    QPushButton* cmd_check_;
    QPushButton* cmd_bench_;
    QPushButton* cmd_end_;
};

} // namespace korinte
