#pragma once

#include <sched.h>
#include <sys/mount.h>

#include <filesystem>
#include <string>

#include "TempFolder.h"

namespace fotodesk::testing {

// A small disk for tests: a tmpfs of a few kilobytes (or a read-only one) mounted on a new
// folder, in a mount namespace of the test's own thread, so nothing outside the test sees it
// and it goes away with the process even when the test is cut off. Mounting needs root's
// right to (CAP_SYS_ADMIN); available() says whether the disk could be made.
class SmallDisk {
public:
    enum Access { Writable, ReadOnly };

    explicit SmallDisk(const std::string& size, Access access = Writable) {
        if (!PrivateMounts()) {
            return;
        }
        const unsigned long flags = access == ReadOnly ? MS_RDONLY : 0;
        const std::string options = "size=" + size + ",mode=0755";
        mounted_ = mount("tmpfs", folder_.path().c_str(), "tmpfs", flags, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            umount2(folder_.path().c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool available() const { return mounted_; }
    const std::filesystem::path& path() const { return folder_.path(); }

private:
    // Mounts of this thread from now on stay with it, once per process.
    static bool PrivateMounts() {
        static const bool made = unshare(CLONE_NEWNS) == 0 &&
                                 mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return made;
    }

    TempFolder folder_;
    bool mounted_ = false;
};

}  // namespace fotodesk::testing
