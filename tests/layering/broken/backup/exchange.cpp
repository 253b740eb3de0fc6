// backup/ asks the device through its operations, never through the PC link's exchanges.
#include "pclink/command_exchange.h"
#include "pclink/device_operations.h"
#include "pclink/upload.h"
