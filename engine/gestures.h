// The frame state machine and the edge swipes, with the per-gesture state they share.
// One finger and momentum are in engine/single_finger.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/single_finger.h"
#include "engine/state.h"

namespace orvessa {

// --- per-gesture state -----------------------------------------------------------------
extern Mode mode;
extern std::optional<Pt> prevCentroid;
extern double prevDistance, zoomRef, accumPan, accumPinch, prevAngle, accumRotate;
extern std::int64_t prevCount, settle, threeStableFrames, twoDropFrames;
extern bool twoTapArmed, magnifyActive, rotateActive, mcOpen, threeFired, cameFromThree, edgeFired,
    edgeArmed;
extern bool suppressSingle;
extern ScreenPoint tapPos, magnifyPos;
extern std::optional<Pt> threeStart;
extern Pt twoStart;
extern double lastScrollDx, lastScrollDy;
extern double lastRealInput;  // absolute time of the last real pointer input

// Initial values, given by the start-up; no gesture is ended and nothing is posted.
void initFrameState();

// Frame state machine.
void handleFrame(const std::vector<Pt>& frame);
void resetGesture();
Pt centroid(const Pt& a, const Pt& b);
double dist(const Pt& a, const Pt& b);

// Edge swipes.
bool nearAnyEdge(const Pt& p);
bool checkEdgeGesture(const Pt& from, const Pt& to);
void edgeAction(const std::string& edge);
// The action an edge runs while its "edgeAction_" key is absent ("left", "right", "top",
// "bottom"); the settings window shows the same.
std::string defaultEdgeAction(const std::string& edge);

}  // namespace orvessa
