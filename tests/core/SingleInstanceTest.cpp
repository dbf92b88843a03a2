#include <gtest/gtest.h>

#include "TempFolder.h"
#include "common/SingleInstance.h"

namespace fotodesk {
namespace {

TEST(SingleInstance, OnlyOneHolderUntilItEnds) {
    testing::TempFolder dir;
    auto lockFile = dir / "RunOnlyOnefotodesk.lock";
    auto first = SingleInstance::acquire(lockFile);
    ASSERT_TRUE(first);
    EXPECT_FALSE(SingleInstance::acquire(lockFile));
    first.reset();
    EXPECT_TRUE(SingleInstance::acquire(lockFile));
}

TEST(SingleInstance, UnusableLockPlaceCountsAsRunning) {
    EXPECT_FALSE(SingleInstance::acquire("/nonexistent-folder/x.lock"));
}

}  // namespace
}  // namespace fotodesk
