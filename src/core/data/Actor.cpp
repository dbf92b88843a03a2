/*
 * Asks the system for this machine's host name. The buffer is zeroed and one byte longer than the
 * size passed, so the name stays terminated.
 */
#include "Actor.h"

#include <unistd.h>

#include <climits>
#include <vector>

namespace fotodesk {

std::string Actor::LocalCounterName() {
#ifdef HOST_NAME_MAX
    std::vector<char> name(HOST_NAME_MAX + 1, '\0');
#else
    std::vector<char> name(256, '\0');
#endif
    if (gethostname(name.data(), name.size() - 1) != 0) {
        return {};
    }
    return std::string(name.data());
}

}  // namespace fotodesk
