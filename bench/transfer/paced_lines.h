#pragma once

#include <QString>
#include <QStringList>

namespace korinte::bench {

// The ways korinte-sim's receiver hands the device's bytes on to the PC (its --delivery).
QStringList delivery_names();

// One set of paced rows: how the device's bytes are handed on, and whether an accessibility
// listener runs beside them.
struct PacedLine {
    QString delivery = QStringLiteral("due");
    bool listener = false;

    // What the rows' names end with: ", byte", ", usb, listener".
    QString tag() const;
    QStringList sim_options() const { return {QStringLiteral("--delivery"), delivery}; }
};

} // namespace korinte::bench
