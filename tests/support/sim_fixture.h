// A freshly reset simulated desktop for each test, with helpers to boot the engine.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/defaults.h"
#include "platform/sim/desktop.h"

namespace testing_support {

// Gives each test a desktop that is reset before and after it. SetUp adds no display, so a test or
// derived fixture adds those it wants, stores its settings and only then launches the program.
inline sim::DisplaySpec builtinDisplay() {
  return {1, "Built-in Retina Display", {{0, 0}, {1512, 982}}, 3024, 1964, 1552, 41001, 0, true, true};
}

// The default bounds start at x=1512, where the built-in display's width ends, so the two meet
// edge to edge.
inline sim::DisplaySpec externalDisplay(std::uint32_t id = 2, cg::Rect bounds = {{1512, 0}, {1920, 1080}}) {
  return {id, "DELL U2720Q", bounds, 1920, 1080, 4268, 41132, 808530000 + id, false, false};
}

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::reset(); }
  void TearDown() override { sim::reset(); }

  defaults::Store& store() { return defaults::Store::standard(); }

  sim::LaunchResult launch(std::vector<std::string> args = {"--debug"}) { return sim::launch(orvessa::main, args); }
};

}  // namespace testing_support
