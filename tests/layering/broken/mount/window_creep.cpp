// A mount file that reaches for the window and the command line; never compiled.
#include "cli/cli_program.h"
#include "mount/device_folder.h"
#include "pclink/device_operations.h"
#include "platform/platform_services.h"
#include "ui/frm_tevo.h"
#include <QSocketNotifier>
#include <QWidget>
#include <fuse_lowlevel.h>
