// Inside the toolkit: the node a view value holds, the element tree a build resolves
// it to, and the passes over that tree. Each kind of element is one Node subclass
// that answers every pass for itself (see stacks.cpp, texts.cpp, shapes.cpp,
// controls.cpp, picker.cpp, containers.cpp, modifiers.cpp, environment.cpp,
// component.cpp); the passes only walk the tree.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/menu.h"
#include "ui/view.h"

namespace ui {

enum class Axis { none, horizontal, vertical };

// The environment a view inherits from the views around it.
struct Env {
  std::optional<ns::Color> foreground;
  std::optional<cg::Font> font;
  bool disabled = false;
  bool defaultAction = false;
  // What test access and assistive tools are told of the controls inside; shared, as
  // every element keeps its environment.
  std::shared_ptr<const Accessibility> access;
  Axis axis = Axis::none;  // of the enclosing stack
  std::string identity;    // the nearest identity given by value
};

class Node;
class Control;
class TextInput;

// Where the focused text field's selection is: byte offsets into its text, at
// character boundaries; the caret is where the selection ends (anchor == caret: none).
struct FieldFocus {
  std::size_t anchor = 0;
  std::size_t caret = 0;
};

// A built view: components are expanded; every element has its place.
struct Element {
  const Node* node = nullptr;
  std::shared_ptr<const Node> keep;  // components build new nodes; this keeps them alive
  std::string path;                  // identity: position, explicit ids and component types
  std::vector<Element> kids;
  Env env;
  cg::Rect frame;  // in the hosting view's coordinates (y downwards)
  bool fw = false, fh = false;  // takes all the width or height it is offered
  std::map<std::pair<double, double>, cg::Size> measured;
  std::optional<FieldFocus> focus;  // on the text field that has keyboard focus
  // A scrolling container's offset (kept by the host) and how far its content reaches
  // beyond its frame (set when it is placed).
  struct Scroll {
    double offset = 0, limit = 0;
  } scroll;
};

// What a node sees of the build that resolves it into an element.
class Builder {
 public:
  virtual Element resolve(const View& v, const std::string& path, const Env& env) = 0;
  // A component's body, run with the view-local state kept under the component's path.
  virtual View body(const std::function<View(Scope&)>& make, const std::string& path) = 0;
  // The actions run as the view at path comes on screen and leaves it.
  virtual void lifecycle(const std::string& path, const std::function<void()>& onAppear,
                         const std::function<void()>& onDisappear) = 0;
  // The scroll offset kept for the scrolling container at path.
  virtual double scrollOffset(const std::string& path) = 0;

 protected:
  ~Builder() = default;
};

// What the test actions of a collected control may ask of the host that collected it.
struct HostCalls {
  std::function<void()> redraw;  // after a test action wrote through a control
  std::function<void(PopupMenu)> openMenu;
};

// One kind of element. The defaults are those of a view that only holds its children:
// it takes its first child's size and flexibility, gives every child its own place,
// draws them in order and contains what they contain; it is not in a stack itself.
class Node {
 public:
  explicit Node(std::vector<View> kidViews = {}) : children(std::move(kidViews)) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::vector<View> children;

  // --- building ---------------------------------------------------------------------
  // Names the kind in identities: a child that changes kind is a new view.
  virtual const char* kindName() const = 0;
  // This node's part of its element's path, as the index-th child.
  virtual std::string segment(std::size_t index) const;
  // What the children inherit from an element that inherited `outer`.
  virtual Env environment(const Env& outer) const;
  // Resolves the children into e.kids.
  virtual void expand(Element& e, const Env& inner, Builder& b) const;
  // A group lends its children to the container around it...
  virtual bool splices() const { return false; }
  // ...when that container lays out each of its children (stacks, sections); one that
  // holds a single view (a modifier, a frame, a button's label) holds the group whole.
  virtual bool keepsGroupsWhole() const { return true; }
  virtual bool isEmpty() const { return false; }  // stacks skip it

  // --- layout (e's children are measured and placed through measure() and place()) ------
  // Sets e.fw and e.fh; the children's are known.
  virtual void flexibility(Element& e) const;
  // The size for a proposal; kNoProposal on an axis with none.
  virtual cg::Size size(Element& e, double w, double h) const;
  // Places the children in e's place r.
  virtual void arrange(Element& e, cg::Rect r) const;

  // --- drawing and input -----------------------------------------------------------
  virtual void draw(const Element& e, cg::Context& ctx) const;  // itself, then its children
  // Whether something drawn inside e covers p (clicks on plain buttons need it).
  virtual bool paints(const Element& e, cg::Point p) const;
  virtual const Control* control() const { return nullptr; }
  virtual const TextInput* textInput() const { return nullptr; }

  // --- test access -----------------------------------------------------------------
  virtual std::string text(const Element& e) const;  // all texts inside, joined by blanks
  virtual void collect(const Element& e, const HostCalls& host, std::vector<ns::AccessibilityElement>& out) const;
};

// A control whose text the keyboard edits: the hosting view gives it focus and hands
// it each edit as a whole new text.
class TextInput {
 public:
  virtual std::string current() const = 0;
  virtual void replace(const std::string& text) const = 0;

 protected:
  ~TextInput() = default;
};

// A modifier, like a component, is transparent to the stack around it: a spacer or
// divider inside still follows that stack's axis.
class Modifier : public Node {
 public:
  using Node::Node;
  Env environment(const Env& outer) const override { return outer; }
};

// --- the passes ------------------------------------------------------------------------
inline constexpr double kNoProposal = -1;  // an axis with no proposed size
void computeFlex(Element& e);              // once per build, children first
cg::Size measure(Element& e, double w, double h);
void place(Element& e, cg::Rect r);
void drawElement(const Element& e, cg::Context& ctx);
void drawChildren(const Element& e, cg::Context& ctx);
bool childPaints(const Element& e, cg::Point p);
std::string textOf(const Element& e);
void collect(const Element& e, const HostCalls& host, std::vector<ns::AccessibilityElement>& out);
// The control element under a point, or nothing.
const Element* hitTest(const Element& root, cg::Point p);

}  // namespace ui
