#pragma once

#include <QIcon>

namespace korinte {

// The program's own icon, drawn from its SVG at the usual sizes.
QIcon program_icon();

} // namespace korinte
