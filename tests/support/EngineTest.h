#pragma once

#include <gtest/gtest.h>

#include "TestServer.h"
#include "data/Database.h"

namespace fotodesk::testing {

inline std::string EngineName(const ::testing::TestParamInfo<Database::Kind>& info) {
    return info.param == Database::Kind::Sqlite ? "Sqlite" : "Postgres";
}

// The base of tests that run on both engines: the server case skips, saying why, when no
// test server is given.
class EngineTest : public ::testing::TestWithParam<Database::Kind> {
protected:
    void SetUp() override {
        if (GetParam() == Database::Kind::Postgres && !TestServer()) {
            GTEST_SKIP() << kNoServerMessage;
        }
    }
    bool onServer() const { return GetParam() == Database::Kind::Postgres; }
};

}  // namespace fotodesk::testing

// Runs the TEST_P cases of a fixture derived from EngineTest on SQLite and on PostgreSQL.
#define FOTODESK_ON_BOTH_ENGINES(Fixture)                                             \
    INSTANTIATE_TEST_SUITE_P(Engines, Fixture,                                        \
                             ::testing::Values(::fotodesk::Database::Kind::Sqlite,    \
                                               ::fotodesk::Database::Kind::Postgres), \
                             ::fotodesk::testing::EngineName)
