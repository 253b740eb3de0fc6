/*
 * Lets the user tie a COM port to one of the serial ports found on this computer, or untie it. The
 * combo box picks the COM port, the list picks the device, and assign and remove hand the change
 * to PortSetup. After each attempt show_current reads the setup again, so the label and the remove
 * button follow what is really set and not what was asked for. assignment_changed goes out only
 * when the change succeeded.
 */
#include "ui/port_assignment_dialog.h"

#include "session/selection_lists.h"
#include "ui/widget_helpers.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>

namespace korinte {

// A port without a link still opens a device, so the text names that device and marks it as
// unassigned.
QString com_port_destination_text(int port_number, const PortSetup& setup) {
    const QString target = setup.link_target(port_number);
    if (!target.isEmpty())
        return QStringLiteral("COM%1 → %2").arg(port_number).arg(target);
    return QStringLiteral("COM%1 → %2（割り当てなし）")
        .arg(port_number)
        .arg(setup.device_path(port_number));
}

PortAssignmentDialog::PortAssignmentDialog(int port_number, PortSetup& setup,
                                           QList<SerialPortEntry> ports, QWidget* parent)
    : QDialog(parent), setup_(setup), ports_(std::move(ports)) {
    setObjectName(QStringLiteral("frm_ports"));
    setWindowTitle(QStringLiteral("シリアルポートの割り当て"));

    auto* com_label = new QLabel(QStringLiteral("割り当てるポート(&P)"), this);
    cmb_com_ = new QComboBox(this);
    cmb_com_->setObjectName(QStringLiteral("cmb_com"));
    cmb_com_->setAccessibleName(QStringLiteral("割り当てるポート"));
    cmb_com_->addItems(port_entries());
    // Ports count from 1 and entries from 0: port 3 selects index 2. A number outside the list
    // goes to the nearest entry, so 0 selects COM1's place.
    cmb_com_->setCurrentIndex(std::clamp(port_number, 1, static_cast<int>(cmb_com_->count())) - 1);
    com_label->setBuddy(cmb_com_);

    lbl_current_ = new QLabel(this);
    lbl_current_->setObjectName(QStringLiteral("lbl_current"));
    lbl_current_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lbl_current_->setFocusPolicy(Qt::StrongFocus); // selectable text alone takes clicks only
    lbl_current_->setAccessibleDescription(QStringLiteral("選んだ COM ポートが開くデバイス"));

    auto* list_label = new QLabel(QStringLiteral("このパソコンのシリアルポート(&L)"), this);
    lst_ports_ = new QTreeWidget(this);
    lst_ports_->setObjectName(QStringLiteral("lst_ports"));
    lst_ports_->setAccessibleName(QStringLiteral("このパソコンのシリアルポート"));
    lst_ports_->setRootIsDecorated(false);
    lst_ports_->setHeaderLabels({QStringLiteral("by-id"), QStringLiteral("デバイス"),
                                 QStringLiteral("説明"), QStringLiteral("メーカー"),
                                 QStringLiteral("シリアル番号")});
    // Rows are added in the order of ports_ and are not sorted afterwards; assign() relies on row
    // n being ports_[n].
    for (const SerialPortEntry& port : ports_) {
        // Keeps only what follows the last slash, as the folder would be the same in each row. A
        // port without a by-id name gets an empty cell.
        const QString by_id = port.by_id.section(QLatin1Char('/'), -1);
        lst_ports_->addTopLevelItem(new QTreeWidgetItem(
            {by_id, port.path, port.description, port.manufacturer, port.serial_number}));
    }
    lst_ports_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // With the first row current, the assign button has a port to work on from the start.
    if (!ports_.isEmpty())
        lst_ports_->setCurrentItem(lst_ports_->topLevelItem(0));
    list_label->setBuddy(lst_ports_);

    cmd_assign_ = new QPushButton(QStringLiteral("割り当て(&A)"), this);
    cmd_assign_->setObjectName(QStringLiteral("cmd_assign"));
    cmd_assign_->setEnabled(!ports_.isEmpty());
    cmd_assign_->setAccessibleDescription(
        QStringLiteral("選んだ COM ポートを一覧で選んだシリアルポートに割り当てます"));
    cmd_remove_ = new QPushButton(QStringLiteral("割り当て解除(&R)"), this);
    cmd_remove_->setObjectName(QStringLiteral("cmd_remove"));
    cmd_remove_->setAccessibleDescription(QStringLiteral("選んだ COM ポートの割り当てを外します"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    cmd_close_ = buttons->button(QDialogButtonBox::Close);
    cmd_close_->setObjectName(QStringLiteral("cmd_close"));
    // As on the panels: Enter assigns unless the focus is on another button, Esc closes.
    cmd_assign_->setDefault(true);

    auto* com_row = new QHBoxLayout;
    com_row->addWidget(com_label);
    com_row->addWidget(cmb_com_);
    com_row->addWidget(lbl_current_, 1);
    auto* action_row = new QHBoxLayout;
    action_row->addWidget(cmd_assign_);
    action_row->addWidget(cmd_remove_);
    action_row->addStretch(1);
    action_row->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(com_row);
    layout->addWidget(list_label);
    layout->addWidget(lst_ports_, 1);
    layout->addLayout(action_row);

    // The lambda drops the index that the signal carries; show_current takes a problem text
    // instead.
    connect(cmb_com_, &QComboBox::currentIndexChanged, this, [this] { show_current(); });
    connect(cmd_assign_, &QPushButton::clicked, this, &PortAssignmentDialog::assign);
    connect(cmd_remove_, &QPushButton::clicked, this, &PortAssignmentDialog::remove);
    // The Close button has the reject role, so pressing it arrives here as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Tab follows the reading order: the port, what it opens, the list, then the buttons.
    set_tab_chain({cmb_com_, lbl_current_, lst_ports_, cmd_assign_, cmd_remove_, cmd_close_});
    // The combo box got its index before the signal was connected, so the first text must be asked
    // for here.
    show_current();
    resize(720, 320);
}

// A problem goes on a second line under the port's present target, so a failed change still shows
// what holds. Removing is offered only where there is a link to remove.
void PortAssignmentDialog::show_current(const QString& problem) {
    const QString text = com_port_destination_text(port_number(), setup_);
    lbl_current_->setText(problem.isEmpty() ? text : text + QLatin1Char('\n') + problem);
    cmd_remove_->setEnabled(!setup_.link_target(port_number()).isEmpty());
}

void PortAssignmentDialog::assign() {
    const int row = lst_ports_->indexOfTopLevelItem(lst_ports_->currentItem());
    // The row is -1 when no item is current; nothing is changed then.
    if (row < 0 || row >= ports_.size())
        return;
    QString error;
    const bool done = setup_.assign(port_number(), stable_device_name(ports_.at(row)), &error);
    // The label is brought up to date before the signal, so listeners run with the dialog already
    // showing the new state. On failure the error text takes the signal's place.
    show_current(done ? QString() : QStringLiteral("割り当てできません: ") + error);
    if (done)
        emit assignment_changed(port_number());
}

void PortAssignmentDialog::remove() {
    QString error;
    // Works on the chosen COM port alone; the row selected in the list plays no part.
    const bool done = setup_.unassign(port_number(), &error);
    show_current(done ? QString() : QStringLiteral("解除できません: ") + error);
    if (done)
        emit assignment_changed(port_number());
}

} // namespace korinte
