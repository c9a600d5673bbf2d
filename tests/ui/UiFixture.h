#pragma once
// The window tests' fixture: a fresh prompt script that fails the test on surprises,
// 96 DPI unless a test sets another, and pending events run before the check.
#include <gtest/gtest.h>

#include <string>

#include "testing.h"

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    zlui::testing::Reset();
    zlui::testing::SetFailureReporter([](const std::string& s) { ADD_FAILURE() << s; });
    zlui::testing::SetDpi(96);
  }
  void TearDown() override {
    zlui::testing::SetDpi(96);
    zlui::testing::PumpFor(10);
    zlui::testing::Verify();
  }
};
