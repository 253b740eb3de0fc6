#include "sim/core/virtual_device.h"
#include "tests/support/virtual_world.h"
