// Helpers for tests that show toolkit views in windows of the simulated desktop.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/appkit.h"
#include "platform/sim/appkit_control.h"
#include "ui/hosting.h"
#include "support/sim_fixture.h"

namespace testing_support {

// Where tests save the pictures a person can look at.
inline std::string picturePath(const std::string& name) {
  std::filesystem::create_directories(ORVESSA_PICTURE_DIR);
  return std::string(ORVESSA_PICTURE_DIR) + "/" + name;
}

class UiTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    sim::addDisplay(builtinDisplay());
  }
  void TearDown() override {
    window.reset();
    SimTest::TearDown();
  }

  // Shows the view in a titled window of the given content size and returns its host.
  ui::HostingView& show(ui::View root, cg::Size size = {480, 360}, std::string title = "Test") {
    window = ns::Window::create({{100, 100}, size}, ns::kWindowStyleMaskTitled | ns::kWindowStyleMaskClosable,
                                ns::kBackingStoreBuffered, false);
    window->setTitle(std::move(title));
    auto host = std::make_shared<ui::HostingView>(std::move(root));
    window->setContentView(host);
    window->makeKeyAndOrderFront();
    sim::displayPending();
    return *host;
  }

  ns::AccessibilityElement control(const std::string& text) {
    auto c = sim::findControl(*window, text);
    if (!c) ADD_FAILURE() << "no control " << text;
    return c.value_or(ns::AccessibilityElement{});
  }

  std::shared_ptr<ns::Window> window;
};

}  // namespace testing_support
