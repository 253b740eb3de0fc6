#pragma once

#include <QFont>

namespace korinte {

// Faces with explicit family lists, so Japanese renders (and half-width and full-width columns
// line up) whichever of the usual CJK fonts the machine has.
QFont fixed_font(int point_size = 9);
QFont gothic_font(int point_size = 9);
QFont serif_font(int point_size);

} // namespace korinte
