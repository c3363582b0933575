// Composite views: a body built at each build with the view-local state and the
// watched models of its place in the tree.
#include "ui/node.h"

namespace ui {

namespace {

class ComponentNode final : public Modifier {  // transparent to stacks, as a modifier
 public:
  ComponentNode(std::string typeName, std::function<View(Scope&)> body)
      : typeName_(std::move(typeName)), body_(std::move(body)) {}
  const char* kindName() const override { return "component"; }
  // The view's type is part of its identity: another type in its place is a new view.
  std::string segment(std::size_t index) const override { return std::to_string(index) + ":" + typeName_; }

  void expand(Element& e, const Env& inner, Builder& b) const override {
    View body = body_ ? b.body(body_, e.path) : View();
    e.kids.push_back(b.resolve(body, e.path + "/" + body.node()->segment(0), inner));
  }

 private:
  std::string typeName_;
  std::function<View(Scope&)> body_;
};

}  // namespace

View componentView(std::string typeName, std::function<View(Scope&)> body) {
  return View(std::make_shared<ComponentNode>(std::move(typeName), std::move(body)));
}

}  // namespace ui
