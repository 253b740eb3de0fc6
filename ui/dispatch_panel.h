#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>

namespace korinte {

// The DISPATCH panel: the wizard's instructions and its start and cancel buttons.
class DispatchPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit DispatchPanel(QWidget* parent);
    QLabel* p_message() const { return p_message_; }
    QPushButton* cmd_start(int index) const { return cmd_start_.at(static_cast<size_t>(index)); }

signals:
    void cmd_start_clicked(int index);

private:
    QLabel* p_message_;
    std::array<QPushButton*, 2> cmd_start_{};
};

} // namespace korinte
