#pragma once

#include "pclink/pclink_view.h"
#include "services/panel.h"

#include <QString>

namespace korinte {

// What a multi-file transfer shows beyond the PC-link operations' answers: the file it is at
// and the panel in view.
class TransferView : public PcLinkView {
public:
    // lbl_file_name on the monitor.
    virtual void set_file_name_line(const QString& text) = 0;
    virtual void show_panel(Panel panel) = 0;
};

} // namespace korinte
