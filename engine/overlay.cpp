#include "engine/overlay.h"

#include "engine/display.h"
#include "engine/settings.h"
#include "platform/displays.h"

namespace orvessa {

std::shared_ptr<ns::Window> feedbackWin;
std::shared_ptr<FeedbackView> feedbackView;

namespace {
void displaysReconfigured(cg::DirectDisplayID, std::uint32_t, void*) { targetScreenChanged(); }

// The overlay covers the target screen as it is at each frame, but a frame must not ask
// the store and the window system for it: the screen is resolved again after each event
// that can change it. The debug form registers no reconfiguration callback and no store
// observer of its own, so the overlay has its own.
void followTargetScreen() {
  cg::displayRegisterReconfigurationCallback(displaysReconfigured, nullptr);
  cfg->addObserver([] { targetScreenChanged(); });
}
}  // namespace

void initOverlayState() {
  feedbackWin.reset();
  feedbackView.reset();
  targetScreenChanged();
}

void updateFeedback(const std::vector<Pt>& f) {
  if (!feedbackOn) {
    if (feedbackWin && feedbackWin->isVisible()) feedbackWin->orderOut();
    return;
  }
  if (!feedbackWin) {
    feedbackView = std::make_shared<FeedbackView>(cg::Rect{});
    feedbackWin = ns::Window::create({}, ns::kWindowStyleMaskBorderless, ns::kBackingStoreBuffered, false);
    feedbackWin->setOpaque(false);
    feedbackWin->setBackgroundColor(ns::Color::clearColor());
    feedbackWin->setIgnoresMouseEvents(true);
    feedbackWin->setHasShadow(false);
    feedbackWin->setLevel(ns::kScreenSaverWindowLevel);
    feedbackWin->setCollectionBehavior(ns::kCollectionBehaviorCanJoinAllSpaces | ns::kCollectionBehaviorStationary |
                                       ns::kCollectionBehaviorIgnoresCycle);
    feedbackWin->setContentView(feedbackView);
    followTargetScreen();
  }
  if (const auto& screen = targetScreenFrame(); screen && !cg::rectEqualToRect(feedbackWin->frame(), *screen))
    feedbackWin->setFrame(*screen, false);
  feedbackView->setPts(f);
  if (!feedbackWin->isVisible()) feedbackWin->orderFrontRegardless();
}

void FeedbackView::draw(const cg::Rect&) {
  cg::Context* ctx = ns::GraphicsContext::current();
  if (!ctx) return;
  const double W = bounds().size.width, H = bounds().size.height;
  const ns::Color color = ns::Color::colorWithHSBA(feedbackHue, 0.85, 1.0, 1.0);
  for (const Pt& p : pts_) {
    const double cx = p.x / TOUCH_MAX * W;
    const double cy = H - p.y / TOUCH_MAX * H;  // touch y grows downwards, the view's upwards
    const double radius = feedbackSize / 2;
    const cg::Rect square{{cx - radius, cy - radius}, {2 * radius, 2 * radius}};
    ctx->setFillColor(color.colorWithAlphaComponent(0.28).cgColor());
    ctx->fillEllipseInRect(square);
    ctx->setStrokeColor(color.colorWithAlphaComponent(0.9).cgColor());
    ctx->setLineWidth(2.0);
    ctx->strokeEllipseInRect(square);
  }
}

}  // namespace orvessa
