// The two system permissions the program needs: Input Monitoring, to read the
// touch controller, and Accessibility, to post events. The model only reads them
// (it never makes the system prompt) and polls them while a permissions card is on
// screen.
#pragma once

#include <memory>
#include <string>

#include "platform/runloop.h"
#include "ui/binding.h"

namespace orvessa {

class PermModel final : public ui::ObservableObject {
 public:
  PermModel() = default;
  ~PermModel() override;  // a poll still running ends with the model

  // Both false until the first refresh(), whatever the system says.
  ui::Published<bool> inputMon{this, false};
  ui::Published<bool> axTrust{this, false};

  bool allGood() const { return inputMon() && axTrust(); }

  // Reads both states and writes both, in this order, even when unchanged, so that
  // the cards redraw at every tick.
  void refresh();
  // Refreshes now, then every poll period; a running poll is replaced.
  void start();
  // Ends the poll for every card, if one runs.
  void stop();

  static constexpr double kPollSeconds = 1.2;

 private:
  std::shared_ptr<rl::Timer> timer;
};

extern std::shared_ptr<PermModel> permModel;  // created by the start-up

// Opens the Privacy & Security pane of System Settings at that anchor
// ("Privacy_ListenEvent", "Privacy_Accessibility").
void openSettingsPane(const std::string& anchor);

}  // namespace orvessa
