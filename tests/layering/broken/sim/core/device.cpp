// The virtual device is Qt Core and the link's wire format, no window.
#include "link/frames.h"
#include "ui/frm_tevo.h"
#include <QWidget>
