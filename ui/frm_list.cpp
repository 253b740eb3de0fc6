/*
 * Builds a fixed-size, non-modal window with a list and a close button; whoever opens it fills the
 * list. Closing deletes the window, so a pointer kept to it must notice that, as a QPointer does.
 */
#include "ui/frm_list.h"

#include "ui/twips.h"
#include "ui/ui_fonts.h"
#include "ui/widget_helpers.h"

namespace korinte {

frm_list::frm_list(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_list"));
    setWindowTitle(QStringLiteral("詳細表示"));
    setFixedSize(twips_size(5790, 5310));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);

    lst_list_ = make_sorted_list(this, QStringLiteral("lst_list"), twips_rect(0, 0, 5775, 4620));
    lst_list_->setFont(fixed_font());
    lst_list_->setAccessibleName(QStringLiteral("詳細表示"));
    cmd_close_ = make_button(this, QStringLiteral("cmd_close"), QStringLiteral("閉じる(&C)"),
                             twips_rect(1860, 4680, 2055, 585));
    // Enter presses the default button, so it closes the window as well.
    cmd_close_->setDefault(true);
    // Esc rejects a dialog, which closes (and so destroys) it like the button does.
    connect(cmd_close_, &QPushButton::clicked, this, &QDialog::close);
}

} // namespace korinte
