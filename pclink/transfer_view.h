#pragma once

#include "pclink/pclink_view.h"
#include "services/panel.h"

namespace korinte {

// The bench's own view of a multi-file transfer, which only the window has: the PC-link
// operations' answers and the panel in view.
class TransferView : public PcLinkView, public PanelView {};

} // namespace korinte
