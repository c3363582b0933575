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
#include <string_view>
#include <vector>

#include "platform/appkit.h"
#include "platform/runloop.h"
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
  void mouseDragged(cg::Point where) override;
  void mouseUp(cg::Point where) override;
  void mouseMoved(cg::Point where) override;
  void scrollWheel(cg::Point where, double deltaY) override;
  bool performKeyEquivalentReturn() override;
  // Keyboard focus among its text fields: a click or Tab gives it, typing and the Edit
  // menu's actions edit the focused field.
  bool acceptsFirstResponder() const override;
  bool keyDown(const ns::KeyEvent& event) override;
  bool performAction(std::string_view action, ns::MenuItem* sender) override;
  std::vector<ns::AccessibilityElement> accessibilityElements() override;
  cg::Size fittingSize() override;

  // The view is built again at the next drawing pass.
  void invalidate();
  // After every build its window takes the content's fitting size along each axis the
  // content does not stretch along, keeping its top-left corner: a window whose
  // content decides its size grows and shrinks with it. Off by default.
  void setSizesWindowToContent(bool on) { sizesWindow_ = on; }

 private:
  struct Build;
  class ScopeImpl;
  void ensureBuilt();
  void rebuild();
  // Keyboard focus: the focused field's element path, its selection, and the undo and
  // redo texts of each field that was edited.
  struct Undo {
    std::vector<std::string> undo, redo;
  };
  Element* focusedField();
  void focus(const std::string& path, FieldFocus selection);
  void showFocus();
  bool edit(const std::string& newText, FieldFocus selection);
  std::string focusPath_;
  FieldFocus selection_;
  std::map<std::string, Undo> undo_;
  HostCalls calls();
  void openMenu(PopupMenu menu);
  void closeMenu();
  void mouseDownOnMenu(int entry);  // -1 closes the menu without a choice
  // After a build the open menu shows its picker's entries as they are now.
  void refreshMenu();
  // While the pointer rests on an arrow area of the open menu, it scrolls.
  void followMenuArrows();
  void stopMenuScroller();
  int menuArrowUnderPointer() const;  // as OpenMenu::arrowAt; 0 with no menu or pointer

  ui::View root_;
  Element tree_;
  bool dirty_ = true;
  bool built_ = false;
  cg::Size laidSize_{-1, -1};
  bool onScreen_ = false;
  bool sizesWindow_ = false;
  std::shared_ptr<HostingView*> alive_;  // closures reach the host through it while it lives
  std::map<std::string, std::shared_ptr<std::any>> slots_;
  std::map<std::string, double> scrolls_;  // scroll offsets of the scrolling containers, by path
  std::optional<OpenMenu> menu_;           // the open pop-up menu, over everything
  std::shared_ptr<rl::Timer> menuScroller_;  // runs while the pointer rests on an arrow area
  // The control following the press that the mouse holds, and where it saw the pointer last.
  std::function<void(cg::Point)> tracking_;
  cg::Point tracked_;

  std::map<std::string, std::function<void()>> appeared_;  // on screen: path -> its disappear action
  std::map<const void*, std::pair<std::weak_ptr<ObservableObject::Registry>, ObservableObject::Token>> watched_;
};

std::set<HostingView*>& liveHosts();
// Every write to the user-defaults store, by any writer, redraws every host.
void ensureStoreObserver();

// A titled, closable window of that content size and level showing the host; closing
// it only hides it, so that the program keeps it for the next opening.
std::shared_ptr<ns::Window> makeHostWindow(cg::Size size, const std::string& title, std::int64_t level,
                                           std::shared_ptr<HostingView> host);
// Brings the application forward and shows the window centred, as the key window.
void showCentered(ns::Window& window);

}  // namespace ui
