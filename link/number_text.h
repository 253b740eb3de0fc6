#pragma once

#include <QString>
#include <QtGlobal>

namespace korinte {

// Numbers as the program shows them, in the window and in the link's log: one blank in front of
// zero or positive, a minus otherwise.
QString signed_number_text(qint64 value);

} // namespace korinte
