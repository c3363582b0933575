// The finger overlay: a click-through window over the whole target screen that
// draws a translucent circle under each contact of the last frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/state.h"
#include "platform/appkit.h"

namespace orvessa {

class FeedbackView final : public ns::View {
 public:
  explicit FeedbackView(cg::Rect frame = {}) : ns::View(frame) {}

  bool isFlipped() const override { return false; }  // y upwards from the bottom-left corner
  void draw(const cg::Rect& dirtyRect) override;

  const std::vector<Pt>& pts() const { return pts_; }
  // Every assignment asks for a redraw, whatever the new contacts. The contacts are
  // copied into the view's own storage, which a steady stream of frames never grows.
  void setPts(const std::vector<Pt>& pts) {
    pts_ = pts;
    setNeedsDisplay(true);
  }

 private:
  std::vector<Pt> pts_;
};

// Created on first use, then kept for the rest of the run.
extern std::shared_ptr<ns::Window> feedbackWin;
extern std::shared_ptr<FeedbackView> feedbackView;

// Initial values, given by the start-up: no overlay window yet.
void initOverlayState();

void updateFeedback(const std::vector<Pt>& f);

}  // namespace orvessa
