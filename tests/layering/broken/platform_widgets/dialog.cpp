// The dialogs implement services/ and know nothing of the line.
#include "link/frames.h"
#include "services/dialogs.h"
#include <QMessageBox>
