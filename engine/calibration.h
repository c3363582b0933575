// The calibration: a full-screen prompt on each active display in turn, six seconds
// each, until a touch names the display that is the touchscreen.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit.h"
#include "platform/displays.h"
#include "platform/runloop.h"
#include "ui/view.h"

namespace orvessa {

// The three texts the calibration window shows.
class CalibModel final : public ui::ObservableObject {
 public:
  ui::Published<std::string> title{this, ""};
  ui::Published<std::string> text{this, ""};
  ui::Published<std::string> step{this, ""};
};

extern std::shared_ptr<CalibModel> calibModel;  // created by the start-up
extern std::shared_ptr<ns::Window> calibWin;    // exists while a run shows its prompt
extern bool calibrating;
extern std::vector<cg::DirectDisplayID> calibDisplays;
extern std::int64_t calibIndex, calibSecs;
extern std::shared_ptr<rl::Timer> calibTimer;

// Initial values, given by the start-up: no run, no window.
void initCalibrationState();

struct CalibView {
  std::shared_ptr<CalibModel> m;
  CalibView();  // watches calibModel
  explicit CalibView(std::shared_ptr<CalibModel> model) : m(std::move(model)) {}
  ui::View body(ui::Scope& scope) const;
};

void startCalibration();
void showCalibStep();
void updateCalibLabel();
void calibrationTouched();
void endCalibration();
std::optional<ns::Screen> nsScreen(cg::DirectDisplayID id);

}  // namespace orvessa
