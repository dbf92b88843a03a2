#pragma once

namespace fotodesk {

// Starts libvips once for the process; later calls do nothing. Safe from any thread.
// Returns false when libvips could not start (every image then fails to open).
bool EnsureVipsStarted();

// Releases libvips at the end of the program, once no worker uses it any more.
void StopVips();

}  // namespace fotodesk
