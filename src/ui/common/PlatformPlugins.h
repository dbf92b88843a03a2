#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fotodesk::ui {

// The platforms Qt can find for a start with these Qt arguments, before Qt starts: the names
// the plugin files declare (libqwayland-generic.so declares "wayland") and the names the
// files are called by (libqxcb.so: "xcb"), from every folder Qt looks in.
std::vector<std::string> AvailablePlatforms(const std::vector<std::string>& qtArguments);

// The message for a start whose requested platform (-platform, else QT_QPA_PLATFORM) Qt
// cannot find; nothing when it can, or when no platform was asked for.
std::optional<std::string> RefusedPlatform(const std::vector<std::string>& qtArguments);

}  // namespace fotodesk::ui
