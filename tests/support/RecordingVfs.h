#pragma once

#include <sqlite3.h>

#include <cerrno>
#include <string>
#include <vector>

namespace fotodesk::testing {

// SQLite's "unix" file layer with a recorder in front: while it lives, every connection
// opened goes through it, and it notes each file sync and each file deletion with the
// directory sync SQLite asks for, in order. It can also make every write into the files of
// one folder fail as on a full disk.
class RecordingVfs {
public:
    struct Call {
        enum Kind { Sync, Delete } kind;
        std::string file;  // full path
        int flags;         // Sync: SQLite's sync flags; Delete: whether the folder is synced
    };

    RecordingVfs() {
        real_ = sqlite3_vfs_find("unix");
        vfs_ = *real_;
        vfs_.zName = "fotodesk-recording";
        vfs_.pAppData = this;
        vfs_.pNext = nullptr;
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &Open;
        vfs_.xDelete = &Delete;
        vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
            return RealOf(v)->xAccess(RealOf(v), name, flags, out);
        };
        vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int n, char* out) {
            return RealOf(v)->xFullPathname(RealOf(v), name, n, out);
        };
        vfs_.xRandomness = [](sqlite3_vfs* v, int n, char* out) {
            return RealOf(v)->xRandomness(RealOf(v), n, out);
        };
        vfs_.xSleep = [](sqlite3_vfs* v, int us) { return RealOf(v)->xSleep(RealOf(v), us); };
        vfs_.xCurrentTime = [](sqlite3_vfs* v, double* out) {
            return RealOf(v)->xCurrentTime(RealOf(v), out);
        };
        vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* out) {
            return RealOf(v)->xGetLastError(RealOf(v), n, out);
        };
        vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* out) {
            return RealOf(v)->xCurrentTimeInt64(RealOf(v), out);
        };
        // Loadable extensions and the system-call overrides are not used through it.
        vfs_.xDlOpen = nullptr;
        vfs_.xDlError = nullptr;
        vfs_.xDlSym = nullptr;
        vfs_.xDlClose = nullptr;
        vfs_.iVersion = 2;
        sqlite3_vfs_register(&vfs_, 1);
    }

    ~RecordingVfs() {
        sqlite3_vfs_register(real_, 1);
        sqlite3_vfs_unregister(&vfs_);
    }

    RecordingVfs(const RecordingVfs&) = delete;
    RecordingVfs& operator=(const RecordingVfs&) = delete;

    const std::vector<Call>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

    // From now on every write into a file under the folder fails as the "unix" layer fails
    // one on a full disk: SQLITE_FULL, with errno ENOSPC.
    void fillDiskUnder(const std::string& folder) { fullFolder_ = folder + "/"; }

private:
    // The recorder's file: its own header, then the real file in the same allocation.
    struct File {
        sqlite3_file base;
        RecordingVfs* owner;
        const char* name;            // SQLite keeps it valid until the file is closed
        sqlite3_int64 realStart[1];  // aligned for the real file
    };

    static sqlite3_vfs* RealOf(sqlite3_vfs* vfs) {
        return static_cast<RecordingVfs*>(vfs->pAppData)->real_;
    }
    static sqlite3_file* RealFile(sqlite3_file* file) {
        return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(file)->realStart);
    }
    static const sqlite3_io_methods* RealMethods(sqlite3_file* file) {
        return RealFile(file)->pMethods;
    }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* recorder = static_cast<RecordingVfs*>(vfs->pAppData);
        auto* own = reinterpret_cast<File*>(file);
        own->base.pMethods = nullptr;
        own->owner = recorder;
        own->name = name;
        sqlite3_file* real = RealFile(file);
        real->pMethods = nullptr;
        int rc = recorder->real_->xOpen(recorder->real_, name, real, flags, outFlags);
        if (rc != SQLITE_OK) {
            if (real->pMethods != nullptr) {
                real->pMethods->xClose(real);
            }
            return rc;
        }
        own->base.pMethods = &kMethods;
        return rc;
    }

    static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
        auto* recorder = static_cast<RecordingVfs*>(vfs->pAppData);
        recorder->calls_.push_back({Call::Delete, name, syncDir});
        return recorder->real_->xDelete(recorder->real_, name, syncDir);
    }

    static int Write(sqlite3_file* file, const void* buffer, int n, sqlite3_int64 at) {
        auto* own = reinterpret_cast<File*>(file);
        const std::string& full = own->owner->fullFolder_;
        if (!full.empty() && own->name != nullptr &&
            std::string(own->name).compare(0, full.size(), full) == 0) {
            errno = ENOSPC;
            return SQLITE_FULL;
        }
        return RealMethods(file)->xWrite(RealFile(file), buffer, n, at);
    }

    static int Sync(sqlite3_file* file, int flags) {
        auto* own = reinterpret_cast<File*>(file);
        own->owner->calls_.push_back({Call::Sync, own->name ? own->name : "", flags});
        return RealMethods(file)->xSync(RealFile(file), flags);
    }

    static constexpr sqlite3_io_methods kMethods = {
        3,
        [](sqlite3_file* f) { return RealMethods(f)->xClose(RealFile(f)); },
        [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
            return RealMethods(f)->xRead(RealFile(f), buf, n, at);
        },
        &Write,
        [](sqlite3_file* f, sqlite3_int64 size) {
            return RealMethods(f)->xTruncate(RealFile(f), size);
        },
        &Sync,
        [](sqlite3_file* f, sqlite3_int64* size) {
            return RealMethods(f)->xFileSize(RealFile(f), size);
        },
        [](sqlite3_file* f, int lock) { return RealMethods(f)->xLock(RealFile(f), lock); },
        [](sqlite3_file* f, int lock) { return RealMethods(f)->xUnlock(RealFile(f), lock); },
        [](sqlite3_file* f, int* out) {
            return RealMethods(f)->xCheckReservedLock(RealFile(f), out);
        },
        [](sqlite3_file* f, int op, void* arg) {
            return RealMethods(f)->xFileControl(RealFile(f), op, arg);
        },
        [](sqlite3_file* f) { return RealMethods(f)->xSectorSize(RealFile(f)); },
        [](sqlite3_file* f) { return RealMethods(f)->xDeviceCharacteristics(RealFile(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return RealMethods(f)->xShmMap(RealFile(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
            return RealMethods(f)->xShmLock(RealFile(f), offset, n, flags);
        },
        [](sqlite3_file* f) { RealMethods(f)->xShmBarrier(RealFile(f)); },
        [](sqlite3_file* f, int deleteFlag) {
            return RealMethods(f)->xShmUnmap(RealFile(f), deleteFlag);
        },
        [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return RealMethods(f)->xFetch(RealFile(f), at, n, out);
        },
        [](sqlite3_file* f, sqlite3_int64 at, void* page) {
            return RealMethods(f)->xUnfetch(RealFile(f), at, page);
        },
    };

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_;
    std::vector<Call> calls_;
    std::string fullFolder_;
};

}  // namespace fotodesk::testing
