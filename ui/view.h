// The declarative view toolkit: views are values, built again at each drawing by
// small factory functions, laid out by a layout pass and drawn by a hosting view.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/appkit.h"
#include "ui/binding.h"

namespace ui {

class Node;

enum class HAlign { leading, center, trailing };

// What test access and assistive tools are told of the controls inside a view, in
// place of what the controls tell of themselves.
struct Accessibility {
  std::optional<std::string> label, value, role;
  bool hidden = false;    // nothing inside is told at all
  bool selected = false;  // the selected one of its kind (a tab)
};
enum class VAlign { top, center, bottom };

// An immutable view value. Modifiers return a new view wrapping this one.
class View {
 public:
  View();  // the empty view: no size, no spacing in stacks
  explicit View(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
  const std::shared_ptr<const Node>& node() const { return node_; }

  // --- modifiers -------------------------------------------------------------------
  View padding(double all) const;
  View padding(double top, double leading, double bottom, double trailing) const;
  View frame(std::optional<double> width, std::optional<double> height) const;
  struct Flex {
    std::optional<double> minWidth, maxWidth, minHeight, maxHeight;
    HAlign alignment = HAlign::center;  // of the content inside the frame
  };
  View frame(const Flex& flex) const;
  View background(const View& behind) const;
  View foreground(ns::Color color) const;  // colour of the texts and images inside
  View font(cg::Font font) const;          // font of the texts inside that set none
  View clipRounded(double radius) const;
  View contentShapeRect() const;  // hit testing takes the whole rectangle
  View ignoresSafeArea() const;
  View disabled(bool flag) const;
  View defaultAction() const;  // on a button: the Return key presses it
  View id(const std::string& identity) const;
  View accessibility(Accessibility a) const;
  View onAppear(std::function<void()> action) const;
  View onDisappear(std::function<void()> action) const;

 private:
  std::shared_ptr<const Node> node_;
};

inline constexpr double infinity = std::numeric_limits<double>::infinity();

// --- colours and fonts ------------------------------------------------------------------
namespace colors {
ns::Color primary();
ns::Color secondary();
ns::Color accent();
ns::Color green();
ns::Color orange();
ns::Color red();
ns::Color white(double opacity = 1);
ns::Color clear();
}  // namespace colors

cg::Font systemFont(double size, cg::FontWeight weight = cg::FontWeight::regular);
cg::Font titleFont();
cg::Font title2Font();
cg::Font calloutFont();
cg::Font captionFont();
cg::Font bodyFont();

// --- elements ------------------------------------------------------------------------
View VStack(HAlign alignment, std::optional<double> spacing, std::vector<View> children);
View HStack(VAlign alignment, std::optional<double> spacing, std::vector<View> children);
// Layers, each aligned in the stack's frame (centred unless told otherwise).
View ZStack(std::vector<View> children, HAlign halign = HAlign::center, VAlign valign = VAlign::center);
View Spacer(double minLength = 0);
View Divider();
View Group(std::vector<View> children);
View when(bool condition, const View& view);  // the view, or an empty one in its place

struct TextOptions {
  std::optional<cg::Font> font;
  std::optional<ns::Color> color;
  bool centered = false;
  int lineLimit = 0;
  bool monospacedDigits = false;
};
View Text(std::string text, TextOptions options = {});
View Image(const std::string& symbolName, std::optional<double> pointSize = {});
View Label(std::string text, const std::string& symbolName);
View Link(std::string text, std::string url);
View Color(ns::Color color);
View RoundedRectangle(double radius, ns::Color fill);
View LinearGradient(std::vector<ns::Color> colors);  // top-leading to bottom-trailing

enum class ButtonStyle { bordered, plain };
View Button(std::string title, std::function<void()> action, ButtonStyle style = ButtonStyle::bordered);
View Button(const View& label, std::function<void()> action, ButtonStyle style = ButtonStyle::bordered);

View Toggle(std::string label, Binding<bool> isOn);
View Slider(Binding<double> value, double lo, double hi);
View TextField(std::string title, Binding<std::string> text);                  // plain, titled
View RoundedTextField(std::string placeholder, Binding<std::string> text);     // rounded border

enum class PickerStyle { menu, segmented };
// A picker over entries given by index; the selection is the index, or -1 for none.
View PickerByIndex(std::string label, Binding<int> selection, std::vector<std::string> entries, PickerStyle style);
template <class T>
View Picker(std::string label, Binding<T> selection, std::vector<std::pair<T, std::string>> entries,
            PickerStyle style = PickerStyle::menu) {
  std::vector<std::string> texts;
  for (auto& e : entries) texts.push_back(e.second);
  auto tags = std::make_shared<std::vector<std::pair<T, std::string>>>(std::move(entries));
  Binding<int> index{[selection, tags] {
                       const T cur = selection();
                       for (std::size_t i = 0; i < tags->size(); ++i)
                         if ((*tags)[i].first == cur) return static_cast<int>(i);
                       return -1;  // a value matching no tag selects nothing
                     },
                     [selection, tags](int i) {
                       if (i >= 0 && static_cast<std::size_t>(i) < tags->size()) selection.set((*tags)[i].first);
                     }};
  return PickerByIndex(std::move(label), index, std::move(texts), style);
}

View Form(std::vector<View> sections);  // the grouped style
View Section(std::optional<std::string> header, std::vector<View> rows);
View GroupBox(const View& content);

// One view per element, each identified by the element's identifier.
template <class T, class IdFn, class ViewFn>
View ForEach(const std::vector<T>& items, IdFn idOf, ViewFn make) {
  std::vector<View> children;
  for (const auto& item : items) children.push_back(make(item).id(idOf(item)));
  return Group(std::move(children));
}

// --- composite views with state and watched models ------------------------------------------
class Scope {
 public:
  virtual ~Scope() = default;
  // View-local state: kept while the view stays in place, lost when it is discarded.
  template <class T>
  Binding<T> state(const std::string& name, T initial) {
    auto slot = stateSlot(name, std::any(std::move(initial)));
    auto invalidate = invalidator();
    return {[slot] { return std::any_cast<T>(*slot); },
            [slot, invalidate](T v) {
              *slot = std::move(v);
              invalidate();
            }};
  }
  // Redraws the view on every publication of the model.
  virtual void watch(ObservableObject& model) = 0;

 protected:
  virtual std::shared_ptr<std::any> stateSlot(const std::string& name, std::any initial) = 0;
  virtual std::function<void()> invalidator() = 0;
};

View componentView(std::string typeName, std::function<View(Scope&)> body);

// A view type with a `View body(Scope&) const`.
template <class T>
View component(T view) {
  return componentView(typeid(T).name(), [view = std::move(view)](Scope& s) { return view.body(s); });
}

}  // namespace ui
