#pragma once

#include <QCoreApplication>
#include <QString>

namespace korinte {

// The texts the logic shows are the window's Japanese, as written. Each is marked in the
// catalogue context "korinte", so that a program that installs a catalogue for that context
// (korinte-cli outside a Japanese locale installs its English one) shows it in that language;
// the window installs none. Texts kept in tables are marked with QT_TRANSLATE_NOOP in that
// context and passed through core_text() where they are shown.
inline QString core_text(const char* text) {
    return QCoreApplication::translate("korinte", text);
}

} // namespace korinte
