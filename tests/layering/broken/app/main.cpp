// The window's program is made of the window's rooms, not of the command line.
#include "cli/cli_program.h"
#include "ui/frm_tevo.h"
