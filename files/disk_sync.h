#pragma once

#include <functional>

class QFileDevice;

namespace korinte {

// Writes what the file still buffers and has the system put its data on the disk (fdatasync),
// so that a rename that replaces an earlier file never leaves an empty or partial one after a
// crash. False, with the file's error set where Qt set one, when either step fails.
bool sync_to_disk(QFileDevice& file);

// How an arriving file reaches the disk; tests put a failing one in its place.
using DiskSync = std::function<bool(QFileDevice& file)>;

} // namespace korinte
