// A window-system view that shows a root view of the toolkit: it builds the view
// again whenever one of its inputs changes, lays it out in its bounds, draws it and
// answers clicks, the scroll wheel, the Return key and test access. It also shows the
// pop-up menu a picker opens.
#pragma once

#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>

#include "platform/appkit.h"
#include "ui/node.h"

namespace ui {

class HostingView final : public ns::View {
 public:
  explicit HostingView(ui::View root);
  ~HostingView() override;

  bool isFlipped() const override { return true; }
  void draw(const cg::Rect& dirtyRect) override;
  void viewWillDraw() override;
  void windowVisibilityChanged(bool onScreen) override;
  void mouseDown(cg::Point where) override;
  void scrollWheel(cg::Point where, double deltaY) override;
  bool performKeyEquivalentReturn() override;
  std::vector<ns::AccessibilityElement> accessibilityElements() override;
  cg::Size fittingSize() override;

  // The view is built again at the next drawing pass.
  void invalidate();

 private:
  struct Build;
  class ScopeImpl;
  void ensureBuilt();
  void rebuild();
  HostCalls calls();
  void openMenu(PopupMenu menu);
  void mouseDownOnMenu(int entry);  // -1 closes the menu without a choice

  ui::View root_;
  Element tree_;
  bool dirty_ = true;
  bool built_ = false;
  cg::Size laidSize_{-1, -1};
  bool onScreen_ = false;
  std::shared_ptr<HostingView*> alive_;  // closures reach the host through it while it lives
  std::map<std::string, std::shared_ptr<std::any>> slots_;
  std::map<std::string, double> scrolls_;  // scroll offsets of the scrolling containers, by path
  std::optional<PopupMenu> menu_;          // the open pop-up menu, over everything

  std::map<std::string, std::function<void()>> appeared_;  // on screen: path -> its disappear action
  std::map<const void*, std::pair<std::weak_ptr<ObservableObject::Registry>, ObservableObject::Token>> watched_;
};

std::set<HostingView*>& liveHosts();
// Every write to the user-defaults store, by any writer, redraws every host.
void ensureStoreObserver();

}  // namespace ui
