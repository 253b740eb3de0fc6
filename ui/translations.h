#pragma once

#include <QCoreApplication>

namespace korinte {

// Loads Qt's own Japanese texts (qtbase, qtserialport) so standard buttons read "はい(&Y)".
// Returns the names of the catalogues that could not be loaded.
QStringList install_japanese_translations(QCoreApplication& app);

} // namespace korinte
