#pragma once

#include <QString>

namespace korinte {

// The window's panels that the logic brings into view.
enum class Panel {
    kMain,     // the opening panel
    kBench,    // the test bench
    kDispatch, // the data-communication wizard's instructions
    kMonitor,  // the transfer monitor
};

// A front end that brings the logic's panels into view: the window. A terminal has none, and
// the logic is then given no PanelView at all.
class PanelView {
public:
    virtual ~PanelView() = default;
    virtual void show_panel(Panel panel) = 0;
};

// The panel's name in the window: "MAIN", "BENCH", "DISPATCH", "MON".
inline QString panel_name(Panel panel) {
    switch (panel) {
    case Panel::kMain:
        return QStringLiteral("MAIN");
    case Panel::kBench:
        return QStringLiteral("BENCH");
    case Panel::kDispatch:
        return QStringLiteral("DISPATCH");
    case Panel::kMonitor:
        return QStringLiteral("MON");
    }
    return {};
}

} // namespace korinte
