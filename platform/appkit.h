// The window system: the application object, windows, views that draw into a
// graphics context (platform/drawing.h), colour values and system symbol images.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawing.h"
#include "platform/geometry.h"
#include "platform/workspace.h"

namespace ns {

// A colour value as the window system gives it.
class Color {
 public:
  constexpr Color() = default;
  static Color colorWithRGBA(double r, double g, double b, double a);
  static Color colorWithHSBA(double hue, double saturation, double brightness, double alpha);
  static Color clearColor();
  Color colorWithAlphaComponent(double alpha) const;
  double alphaComponent() const { return c_.a; }
  cg::Color cgColor() const { return c_; }
  bool operator==(const Color&) const = default;

 private:
  cg::Color c_;
};

// A system symbol image, known by name; nothing for a name the system lacks.
class Image {
 public:
  // The description is what assistive tools say for the image.
  static std::optional<Image> systemSymbolNamed(const std::string& name,
                                                std::optional<std::string> accessibilityDescription = std::nullopt);
  const std::string& name() const { return name_; }
  const std::optional<std::string>& accessibilityDescription() const { return description_; }
  bool isTemplate = false;

 private:
  Image(std::string name, std::optional<std::string> description)
      : name_(std::move(name)), description_(std::move(description)) {}
  std::string name_;
  std::optional<std::string> description_;
};

class MenuItem;

// An object that answers actions sent by name ("togglePause", "copy:"), as menu items
// and the responder chain send them. False: it does not answer that action.
class ActionTarget {
 public:
  virtual ~ActionTarget() = default;
  virtual bool performAction(std::string_view action, MenuItem* sender) {
    (void)action;
    (void)sender;
    return false;
  }
};

// A key press as the window system hands it on.
struct KeyEvent {
  std::uint16_t keyCode = 0;        // virtual key code
  std::uint64_t modifierFlags = 0;  // event flag bits: Shift, Control, Option, Command
  std::string characters;           // what the key types with Shift and Caps Lock applied, UTF-8
  std::string charactersIgnoringModifiers;  // what it types without them: key equivalents match this
};

// The graphics context views draw into while the window system draws them.
struct GraphicsContext {
  static cg::Context* current();  // nothing outside drawing
};

class Window;

// One accessible control of a view, for test access and assistive tools: what it
// shows, where it is (view coordinates) and the actions it answers.
struct AccessibilityElement {
  // "button", "switch", "picker", "segmented", "slider", "textField", "link", "text",
  // "label", "image", "tab", "menuItem"
  std::string role;
  std::string label;
  std::string identifier;
  std::string value;                 // what it shows now
  std::vector<std::string> options;  // the entries of a picker
  cg::Rect frame;
  bool enabled = true;
  bool isDefault = false;  // answers the Return key
  bool selected = false;   // the selected tab, the checked menu item
  std::function<void()> press;
  std::function<void(bool)> toggle;
  std::function<bool(const std::string&)> pick;  // by entry text; false when none matches
  std::function<void(double)> slide;
  // A slider: its value as a number, and the point of its track (in the frame's
  // coordinates) where its thumb's centre stands for a value, for a pointer to find.
  double number = 0;
  std::function<cg::Point(double)> trackPoint;
  std::function<void(const std::string&)> type;  // replaces the whole text
};

class View : public ActionTarget {
 public:
  explicit View(cg::Rect frame = {});
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  virtual bool isFlipped() const { return false; }
  // dirtyRect is in the view's coordinates.
  virtual void draw(const cg::Rect& dirtyRect) { (void)dirtyRect; }

  cg::Rect frame() const;
  void setFrame(const cg::Rect& frame);
  cg::Rect bounds() const { return {{0, 0}, frame().size}; }
  void setNeedsDisplay(bool flag);
  bool needsDisplay() const;
  Window* window() const;

  // Hooks the window system calls: before a drawing pass, when the window comes on
  // screen or leaves it, for the mouse or the scroll wheel (view coordinates) and for
  // the Return key.
  virtual void viewWillDraw() {}
  virtual void windowVisibilityChanged(bool onScreen) { (void)onScreen; }
  virtual void mouseDown(cg::Point where) { (void)where; }
  // The view that took a mouse-down gets every move of the mouse until the button is
  // released, and the release, wherever the pointer goes (outside the view too).
  virtual void mouseDragged(cg::Point where) { (void)where; }
  virtual void mouseUp(cg::Point where) { (void)where; }
  // The pointer moved with no button held: sent to the key window's content view when
  // that window accepts mouse-moved events, wherever the pointer is.
  virtual void mouseMoved(cg::Point where) { (void)where; }
  // The scroll wheel over the view; a positive delta shows what lies further down.
  virtual void scrollWheel(cg::Point where, double deltaY) {
    (void)where;
    (void)deltaY;
  }
  virtual bool performKeyEquivalentReturn() { return false; }
  // Keyboard: a view that accepts first responder receives its window's key presses
  // and the actions sent along the responder chain (performAction).
  virtual bool acceptsFirstResponder() const { return false; }
  virtual bool keyDown(const KeyEvent& event) {
    (void)event;
    return false;
  }
  virtual std::vector<AccessibilityElement> accessibilityElements() { return {}; }
  // The smallest size that shows the whole content (a zero size when it has none).
  virtual cg::Size fittingSize() { return {}; }

  struct State;  // the window system's own record of the view

 private:
  friend class Window;
  std::unique_ptr<State> state_;
};

enum StyleMask : std::uint64_t {
  kWindowStyleMaskBorderless = 0,
  kWindowStyleMaskTitled = 1,
  kWindowStyleMaskClosable = 2,
  kWindowStyleMaskMiniaturizable = 4,
  kWindowStyleMaskResizable = 8,
};
enum BackingStoreType : std::uint64_t { kBackingStoreBuffered = 2 };
enum CollectionBehavior : std::uint64_t {
  kCollectionBehaviorCanJoinAllSpaces = 1,
  kCollectionBehaviorStationary = 16,
  kCollectionBehaviorIgnoresCycle = 64,
};
enum WindowLevel : std::int64_t {
  kNormalWindowLevel = 0,
  kFloatingWindowLevel = 3,
  kModalPanelWindowLevel = 8,
  kScreenSaverWindowLevel = 1000,
};

class WindowDelegate {
 public:
  virtual ~WindowDelegate() = default;
  virtual void windowWillClose(Window& window) { (void)window; }
};

// Frames are in screen coordinates (y upwards from the main screen's bottom-left corner).
// Titled windows have a title bar above their content.
class Window : public std::enable_shared_from_this<Window> {
 public:
  static std::shared_ptr<Window> create(cg::Rect contentRect, std::uint64_t styleMask,
                                        std::uint64_t backing, bool defer);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  std::uint64_t styleMask() const;
  std::uint64_t backingType() const;
  const std::string& title() const;
  void setTitle(std::string title);
  bool isOpaque() const;
  void setOpaque(bool opaque);
  Color backgroundColor() const;
  void setBackgroundColor(Color color);
  bool ignoresMouseEvents() const;
  void setIgnoresMouseEvents(bool ignores);
  bool acceptsMouseMovedEvents() const;  // off by default
  void setAcceptsMouseMovedEvents(bool accepts);
  bool hasShadow() const;
  void setHasShadow(bool shadow);
  std::int64_t level() const;
  void setLevel(std::int64_t level);
  std::uint64_t collectionBehavior() const;
  void setCollectionBehavior(std::uint64_t behavior);
  bool isReleasedWhenClosed() const;
  void setReleasedWhenClosed(bool released);
  WindowDelegate* delegate() const;
  void setDelegate(WindowDelegate* delegate);

  std::shared_ptr<View> contentView() const;
  void setContentView(std::shared_ptr<View> view);

  cg::Rect frame() const;
  cg::Rect contentRect() const;  // the frame less the title bar
  void setFrame(const cg::Rect& frame, bool display);
  void setContentSize(cg::Size size);  // keeps the top-left corner
  void center();                       // on the main screen, a little above the middle

  bool isVisible() const;
  bool isKeyWindow() const;
  // The content view when it accepts first responder, else nothing.
  View* firstResponder() const;
  void orderOut();
  void orderFrontRegardless();
  void makeKeyAndOrderFront();
  // Tells the delegate, orders out and, when released when closed, drops the window
  // from the window list.
  void close();
  bool isClosed() const;

  static constexpr double kTitleBarHeight = 28;

  struct State;  // the window system's own record of the window

 private:
  Window();
  void layoutContent();
  std::unique_ptr<State> state_;
};

// --- menus ------------------------------------------------------------------------

class Menu;

class MenuDelegate {
 public:
  virtual ~MenuDelegate() = default;
  // Called just before the menu opens; what it builds is what opens.
  virtual void menuNeedsUpdate(Menu& menu) { (void)menu; }
};

enum class ControlState { off = 0, on = 1 };

class MenuItem {
 public:
  // An item with a title, the name of its action (empty: none) and its key
  // equivalent ("r"; an upper-case letter adds Shift; empty: none).
  static std::shared_ptr<MenuItem> create(std::string title, std::string action, std::string keyEquivalent);
  static std::shared_ptr<MenuItem> separator();
  ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  const std::string& title() const;
  void setTitle(std::string title);
  const std::string& action() const;
  void setAction(std::string action);
  // Where the action goes; nothing sends it along the responder chain. Not owned.
  ActionTarget* target() const;
  void setTarget(ActionTarget* target);
  const std::string& keyEquivalent() const;
  void setKeyEquivalent(std::string key);
  std::uint64_t keyEquivalentModifierMask() const;  // Command unless set otherwise
  void setKeyEquivalentModifierMask(std::uint64_t mask);
  bool isEnabled() const;
  void setEnabled(bool enabled);
  ControlState state() const;
  void setState(ControlState state);
  const std::optional<Image>& image() const;
  void setImage(std::optional<Image> image);
  const std::any& representedObject() const;
  void setRepresentedObject(std::any object);
  std::shared_ptr<Menu> submenu() const;
  void setSubmenu(std::shared_ptr<Menu> menu);
  bool isSeparatorItem() const;

  struct State;

 private:
  MenuItem();
  std::unique_ptr<State> state_;
};

class Menu {
 public:
  static std::shared_ptr<Menu> create(std::string title = "");
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  const std::string& title() const;
  void setTitle(std::string title);
  const std::vector<std::shared_ptr<MenuItem>>& items() const;
  void addItem(std::shared_ptr<MenuItem> item);
  std::shared_ptr<MenuItem> addItem(std::string title, std::string action, std::string keyEquivalent);
  void removeAllItems();
  MenuDelegate* delegate() const;  // not owned
  void setDelegate(MenuDelegate* delegate);
  // Finds an enabled item, here or in a submenu, whose key equivalent the key press
  // matches, and sends its action; false when none does.
  bool performKeyEquivalent(const KeyEvent& event);

  struct State;

 private:
  Menu();
  std::unique_ptr<State> state_;
};

// --- the status bar ------------------------------------------------------------------

inline constexpr double kVariableStatusItemLength = -1;

class StatusBarButton {
 public:
  virtual ~StatusBarButton() = default;
  virtual std::optional<Image> image() const = 0;
  virtual void setImage(std::optional<Image> image) = 0;
  virtual std::string title() const = 0;
  virtual void setTitle(std::string title) = 0;
};

// An item of the menu bar's right side, with its button and the menu it opens.
class StatusItem {
 public:
  virtual ~StatusItem() = default;
  virtual double length() const = 0;
  virtual StatusBarButton* button() = 0;  // nothing when the item has none
  virtual std::shared_ptr<Menu> menu() const = 0;
  virtual void setMenu(std::shared_ptr<Menu> menu) = 0;
};

class StatusBar {
 public:
  static StatusBar& system();
  // A new item at the left of the existing ones; the bar keeps it while the process lives.
  std::shared_ptr<StatusItem> statusItem(double length);

 private:
  StatusBar() = default;
};

// --- the pasteboard ------------------------------------------------------------------

class Pasteboard {
 public:
  static Pasteboard& general();
  void clearContents();
  void setString(std::string text);
  std::optional<std::string> string() const;  // nothing when it holds no text

 private:
  Pasteboard() = default;
};

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual void applicationDidFinishLaunching() {}
};

// The application object (one per process).
class Application {
 public:
  static Application& shared();
  void setDelegate(ApplicationDelegate* delegate);
  ApplicationDelegate* delegate() const;
  bool setActivationPolicy(ws::ActivationPolicy policy);
  ws::ActivationPolicy activationPolicy() const;
  void activateIgnoringOtherApps(bool flag);
  std::shared_ptr<Menu> mainMenu() const;
  void setMainMenu(std::shared_ptr<Menu> menu);
  // Sends an action to its target or, with none, along the responder chain: the key
  // window's first responder, then the application's delegate when it answers
  // actions. False when nothing answers it.
  bool sendAction(std::string_view action, ActionTarget* target, MenuItem* sender);
  // Tells the delegate the launch finished, then runs the main run loop.
  void run();
  [[noreturn]] void terminate();

 private:
  Application() = default;
};

}  // namespace ns
