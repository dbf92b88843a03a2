#pragma once

namespace fotodesk {

// Starts libvips for the photo selection once per process (VIPS_INIT); later calls only
// report whether the start succeeded. Safe to call from any thread.
bool EnsurePhotoVipsStarted();

}  // namespace fotodesk
