// Edge swipes: a two-finger contact that starts in an edge zone and moves inwards.
#include "engine/gestures.h"
#include "engine/settings.h"
#include "engine/keys.h"
#include "platform/system.h"

namespace orvessa {

std::string defaultEdgeAction(const std::string& edge) {
  if (edge == "left") return "desktopLeft";
  if (edge == "right") return "desktopRight";
  if (edge == "top") return "missionControl";
  if (edge == "bottom") return "appExpose";
  return "none";
}

bool nearAnyEdge(const Pt& p) {
  const double m = edgeMargin;
  return p.x < m || p.x > TOUCH_MAX - m || p.y < m || p.y > TOUCH_MAX - m;
}

bool checkEdgeGesture(const Pt& from, const Pt& to) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double m = edgeMargin;
  const double s = edgeSwipeDist;
  const char* edge = nullptr;
  // Tested in this order, so a corner start that moves inwards far enough on both axes counts as
  // left or right, even when dy is larger. Travel must exceed edgeSwipeDist, not just equal it;
  // drift along the edge is not limited.
  if (from.x < m && dx > s)
    edge = "left";
  else if (from.x > TOUCH_MAX - m && dx < -s)
    edge = "right";
  else if (from.y < m && dy > s)
    edge = "top";
  else if (from.y > TOUCH_MAX - m && dy < -s)
    edge = "bottom";
  if (!edge) return false;
  edgeAction(edge);
  // True even when the action is "none": the swipe still counts as recognised.
  return true;
}

void edgeAction(const std::string& edge) {
  // A stored value, under "edgeAction_left" for the left edge, wins over the default.
  const std::string action = cfg->stringForKey("edgeAction_" + edge).value_or(defaultEdgeAction(edge));
  runAction(action);
  sys::writeStderr("Geste de bord " + edge + " -> " + action + "\n");
}

}  // namespace orvessa
