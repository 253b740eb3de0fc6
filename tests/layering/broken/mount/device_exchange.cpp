// mount/ asks the device through its operations, never through the PC link's exchanges.
#include "pclink/device_operations.h"
#include "pclink/download.h"
