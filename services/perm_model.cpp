#include "services/perm_model.h"

#include "platform/hid.h"
#include "platform/system.h"
#include "platform/workspace.h"

namespace orvessa {

std::shared_ptr<PermModel> permModel;

PermModel::~PermModel() { stop(); }

void PermModel::refresh() {
  // Denied and not yet decided both leave the touch controller closed.
  inputMon = hid::checkAccess(hid::kIOHIDRequestTypeListenEvent) == hid::kIOHIDAccessTypeGranted;
  axTrust = sys::isProcessTrusted();
}

void PermModel::start() {
  refresh();
  if (timer) timer->invalidate();
  // The model outlives its timer: stop() and the destructor invalidate it.
  timer = rl::scheduleTimer(kPollSeconds, true, [this] { refresh(); });
}

void PermModel::stop() {
  if (timer) timer->invalidate();
  timer.reset();
}

void openSettingsPane(const std::string& anchor) {
  // The result is ignored: when System Settings does not open, nothing changes here.
  ws::openURL("x-apple.systempreferences:com.apple.preference.security?" + anchor);
}

}  // namespace orvessa
