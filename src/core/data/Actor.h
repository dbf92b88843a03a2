#pragma once

#include <string>

namespace fotodesk {

// Who works through a connection: the logged-in operator and the counter (the machine) the
// program runs on. Orders, deposit movements, write-offs and audit rows record both.
struct Actor {
    std::string operatorName;
    std::string counter;

    // The name of this machine, or empty when the system does not tell it.
    static std::string LocalCounterName();
};

}  // namespace fotodesk
