// The passes over a built tree, the defaults every kind starts from, and the empty view.
#include "ui/node.h"

#include "ui/control.h"
#include "ui/layout.h"

namespace ui {

namespace {

// Appends the resolved children of n to `into`, descending through groups that lend theirs. A
// group still adds its own segment to the path, so children of two groups cannot share an
// identity.
void resolveChildren(const Node& n, const std::string& path, const Env& env, Builder& b, Element& into) {
  for (std::size_t i = 0; i < n.children.size(); ++i) {
    const View& child = n.children[i];
    const Node& cn = *child.node();
    const std::string p = path + "/" + cn.segment(i);
    // In the nested call it is the group's own keepsGroupsWhole() that decides about groups inside
    // it.
    if (cn.splices() && !n.keepsGroupsWhole()) {
      resolveChildren(cn, p, env, b, into);
      continue;
    }
    into.kids.push_back(b.resolve(child, p, env));
  }
}

// The empty view: no size, no place in stacks, nothing drawn.
class Empty final : public Node {
 public:
  const char* kindName() const override { return "empty"; }
  bool isEmpty() const override { return true; }
};

}  // namespace

// A default view still holds a node, which resolveChildren() relies on when it dereferences node()
// unchecked.
View::View() : node_(std::make_shared<Empty>()) {}

// A false condition leaves an empty view in the slot, so the siblings after it keep their index
// and with it their paths.
View when(bool condition, const View& view) { return condition ? view : View(); }

// --- defaults ------------------------------------------------------------------------

std::string Node::segment(std::size_t index) const { return std::to_string(index) + "." + kindName(); }

// Clearing the axis keeps a spacer or divider in here from following a stack further out.
Env Node::environment(const Env& outer) const {
  Env inner = outer;
  inner.axis = Axis::none;
  return inner;
}

void Node::expand(Element& e, const Env& inner, Builder& b) const { resolveChildren(*this, e.path, inner, b, e); }

void Node::flexibility(Element& e) const {
  e.fw = !e.kids.empty() && e.kids[0].fw;
  e.fh = !e.kids.empty() && e.kids[0].fh;
}

cg::Size Node::size(Element& e, double w, double h) const {
  return e.kids.empty() ? cg::Size{} : ui::measure(e.kids[0], w, h);
}

// Every child gets the same whole rectangle, whatever size it measured.
void Node::arrange(Element& e, cg::Rect r) const {
  for (auto& k : e.kids) ui::place(k, r);
}

void Node::draw(const Element& e, cg::Context& ctx) const { drawChildren(e, ctx); }

bool Node::paints(const Element& e, cg::Point p) const { return childPaints(e, p); }

// Children without text are skipped, so "a", "" and "b" give "a b" with a single blank.
std::string Node::text(const Element& e) const {
  std::string out;
  for (const auto& k : e.kids) {
    std::string t = textOf(k);
    if (t.empty()) continue;
    if (!out.empty()) out += ' ';
    out += t;
  }
  return out;
}

void Node::collect(const Element& e, const HostCalls& host, std::vector<ns::AccessibilityElement>& out) const {
  for (const auto& k : e.kids) ui::collect(k, host, out);
}

// --- passes ---------------------------------------------------------------------------

void computeFlex(Element& e) {
  // Children first, since flexibility() reads their flags.
  for (auto& k : e.kids) computeFlex(k);
  e.node->flexibility(e);
}

// Answers are remembered per exact proposal for as long as the element lives, which spares nested
// containers from measuring a subtree repeatedly. A node's size() must therefore depend on nothing
// that changes after the first call.
cg::Size measure(Element& e, double w, double h) {
  auto key = std::pair{w, h};
  if (auto it = e.measured.find(key); it != e.measured.end()) return it->second;
  cg::Size s = e.node->size(e, w, h);
  e.measured.emplace(key, s);
  return s;
}

void place(Element& e, cg::Rect r) {
  // Set before arrange(), so a node can already read its own frame there.
  e.frame = r;
  e.node->arrange(e, r);
}

void drawElement(const Element& e, cg::Context& ctx) { e.node->draw(e, ctx); }

void drawChildren(const Element& e, cg::Context& ctx) {
  for (const auto& k : e.kids) drawElement(k, ctx);
}

bool childPaints(const Element& e, cg::Point p) {
  for (const auto& k : e.kids)
    if (k.node->paints(k, p)) return true;
  return false;
}

std::string textOf(const Element& e) { return e.node->text(e); }

void collect(const Element& e, const HostCalls& host, std::vector<ns::AccessibilityElement>& out) {
  if (e.env.access && e.env.access->hidden) return;
  // Marks where this element's entries begin: if out holds 3 and the children add 2, only entries
  // 3 and 4 are rewritten below.
  const std::size_t first = out.size();
  e.node->collect(e, host, out);
  if (!e.env.access) return;
  // A label, value or role given around the controls replaces what they tell.
  const Accessibility& a = *e.env.access;
  for (std::size_t i = first; i < out.size(); ++i) {
    if (a.label) out[i].label = *a.label;
    if (a.value) out[i].value = *a.value;
    if (a.role) out[i].role = *a.role;
    // Selection is only ever added, unlike the label, value and role, which are replaced.
    out[i].selected = out[i].selected || a.selected;
  }
}

// Tries the last child first, as later children are by default drawn on top. The deepest control
// that takes the click wins; if it declines, the search goes on to its siblings and then its
// ancestors. A child reaching outside its parent's frame gets no hits there.
const Element* hitTest(const Element& e, cg::Point p) {
  if (!inside(e.frame, p)) return nullptr;
  for (auto it = e.kids.rbegin(); it != e.kids.rend(); ++it)
    if (const Element* hit = hitTest(*it, p)) return hit;
  const Control* c = e.node->control();
  return c && c->takesClick(e, p) ? &e : nullptr;
}

}  // namespace ui
