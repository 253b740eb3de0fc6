// cli/ asks the device through its operations, never through the PC link's exchanges.
#include "pclink/device_operations.h"
#include "pclink/file_commands.h"
#include "pclink/file_requests.h"
