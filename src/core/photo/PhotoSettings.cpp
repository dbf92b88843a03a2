#include "PhotoSettings.h"

#include "common/ProfileFile.h"

namespace fotodesk {

bool PhotoSettings::copyAfterSelect() const {
    return ProfileFile(file_).readInt(kSection, kCopyAfterSelectKey, kCopyAfterSelectDefault) != 0;
}

bool PhotoSettings::setCopyAfterSelect(bool copy) {
    return ProfileFile(file_).writeString(kSection, kCopyAfterSelectKey, copy ? "1" : "0");
}

}  // namespace fotodesk
