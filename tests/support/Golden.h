#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FileBytes.h"

namespace fotodesk::testing {

// Compares what a test produced with its recording tests/core/golden/<fileName>. With
// FOTODESK_UPDATE_GOLDEN=1 (tests/core/golden/regenerate.sh) the recording is rewritten
// instead, for review with git.
inline void ExpectMatchesGolden(const std::string& fileName, const std::string& produced) {
    const std::filesystem::path file = std::filesystem::path(FOTODESK_GOLDEN_DIR) / fileName;
    const char* update = std::getenv("FOTODESK_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        WriteBytes(file, produced);
        return;
    }
    ASSERT_TRUE(std::filesystem::is_regular_file(file))
        << "no golden recording " << file << "; run regenerate.sh";
    EXPECT_EQ(produced, ReadBytes(file)) << "differs from " << file;
}

}  // namespace fotodesk::testing
