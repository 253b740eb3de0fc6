/*
 * Builds the panel that shows a message above a start and a cancel button. It decides nothing
 * itself: the message starts empty and is reached through p_message, and a click on either button
 * goes out as cmd_start_clicked, with 0 for start and 1 for cancel.
 */
#include "ui/dispatch_panel.h"

#include "ui/panel_keys.h"
#include "ui/twips.h"
#include "ui/widget_helpers.h"

namespace korinte {

DispatchPanel::DispatchPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Advanced Korinte 転送前確認"), parent) {
    setObjectName(QStringLiteral("fr_dispatch"));
    setGeometry(twips_rect(0, 0, 6615, 4635));

    p_message_ = make_label(this, QStringLiteral("p_message"), QString(),
                            twips_rect(120, 450, 6375, 3135), Qt::AlignLeft | Qt::AlignVCenter);
    p_message_->setFrameShape(QFrame::Panel);
    p_message_->setFrameShadow(QFrame::Raised);
    p_message_->setWordWrap(true);
    p_message_->setMargin(6);
    set_text_colour(p_message_, Qt::blue);

    cmd_start_[0] =
        make_indexed_button(this, QStringLiteral("cmd_start"), 0, QStringLiteral("開始(&G)"),
                            twips_rect(2160, 3660, 2295, 735));
    cmd_start_[1] = make_indexed_button(this, QStringLiteral("cmd_start"), 1,
                                        QStringLiteral("ｷｬﾝｾﾙ"), twips_rect(5220, 3960, 1215, 435));
    for (int i = 0; i < 2; ++i)
        connect(cmd_start_[static_cast<size_t>(i)], &QPushButton::clicked, this,
                [this, i] { emit cmd_start_clicked(i); });
    auto* keys = new PanelKeys(this);
    // The keys are given the same two buttons that are connected above, so the index order matters
    // here too: 0 for Enter, 1 for Esc.
    keys->set_default_button(cmd_start_[0]);
    keys->set_cancel_button(cmd_start_[1]);
}

} // namespace korinte
