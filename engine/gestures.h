// The gesture engine: the frame state machine, one finger and momentum, edge swipes.
// These files share the module-level state declared in engine/state.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/state.h"

namespace orvessa {

// Frame state machine.
void handleFrame(const std::vector<Pt>& frame);
void resetGesture();
Pt centroid(const Pt& a, const Pt& b);
double dist(const Pt& a, const Pt& b);

// One finger, clicks and momentum.
void handleSingle(const Pt& p);
void handleTrackpad(const Pt& p);
void endTouch();
void postTapClick(ScreenPoint q);
void startInertia(double vx, double vy);
void stopInertia();

// Edge swipes.
bool nearAnyEdge(const Pt& p);
bool checkEdgeGesture(const Pt& from, const Pt& to);
void edgeAction(const std::string& edge);

}  // namespace orvessa
