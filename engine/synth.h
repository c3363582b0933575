// Synthetic input: pointer, clicks, pixel scrolling, key strokes and chords,
// magnify and rotate gestures, the cursor, the application under a point and
// Mission Control. Nothing here reports a failure.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/state.h"
#include "platform/events.h"

namespace orvessa {

extern std::shared_ptr<cg::EventSource> src;  // absent when creation failed
extern KeyStroke zoomInKey;
extern KeyStroke zoomOutKey;

// Gesture phases of postMagnify/postRotate.
using cg::kGesturePhaseBegan;
using cg::kGesturePhaseChanged;
using cg::kGesturePhaseEnded;

void postMouse(cg::EventType type, ScreenPoint q);
void postRightClick(ScreenPoint q);
void postScroll(double dx, double dy);
void postZoom(bool in);
void postKey(std::uint16_t code, std::uint64_t flags);
void postChord(std::uint16_t code);
void postMagnify(double amount, std::int64_t phase, ScreenPoint q);
void postRotate(double degrees, std::int64_t phase, ScreenPoint q);
void warpTo(const Pt& p);
void activateAppAt(ScreenPoint q);
void openMissionControl();

// The pixel amount of one scroll axis: rounded half away from zero and limited to
// the signed 32-bit range; nothing when it is not a number or infinite.
std::optional<std::int32_t> scrollAmount(double scaled);

}  // namespace orvessa
