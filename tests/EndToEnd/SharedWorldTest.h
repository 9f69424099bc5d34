#pragma once
// A suite whose cases share one running server world. TWorld holds a `ServerHarness Server`, a
// `bool Ready` and a `void Start()` that sets Ready once its server took its players.
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <memory>

template <class TWorld> class SharedWorldTest : public ::testing::Test {
protected:
    // The world starts within the first case, not in a suite set-up: a failure there would only mark
    // the cases skipped, which a test run counts as no failure. It stops with the suite.
    static void TearDownTestSuite() { s_World.reset(); }
    void SetUp() override {
        if (!s_World) {
            s_World = std::make_unique<TWorld>();
            s_World->Start();
        }
        ASSERT_TRUE(s_World->Ready) << s_World->Server.OutputAndLog();
    }
    TWorld& World() { return *s_World; }
    ServerHarness& Server() { return s_World->Server; }

    static inline std::unique_ptr<TWorld> s_World;
};
