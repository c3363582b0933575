// The frame state machine and the edge swipes. The state they share with one finger
// is declared in engine/gesture_state.h; one finger and momentum are in
// engine/single_finger.h.
#pragma once

#include <string>
#include <vector>

#include "engine/state.h"

namespace orvessa {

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
