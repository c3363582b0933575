// A settings-like page drawn through the whole toolkit: its layout must be that of a
// grouped form, and its picture is kept for a person to look at.
#include <gtest/gtest.h>

#include "ui/control.h"
#include "ui/view.h"
#include "support/ui_fixture.h"

namespace {

using namespace ui;
using testing_support::UiTest;

View sliderRow(const std::string& label, const std::string& key, double lo, double hi, double def) {
  AppStorage<double> value(key, def);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3g", value.get());
  return VStack(HAlign::leading, 2,
                {HStack(VAlign::center, {}, {Text(label), Spacer(), Text(buf, {.color = colors::secondary(),
                                                                                .monospacedDigits = true})}),
                 Slider(value.binding(), lo, hi)})
      .padding(2, 0, 2, 0);
}

View samplePage() {
  AppStorage<bool> magnify("useMagnify", true);
  AppStorage<std::string> shortcut("customShortcut", "");
  return Form({
      Section("Défilement", {sliderRow("Vitesse", "scrollGain", 0.15, 1.4, 0.52),
                             Toggle("Sens inversé", AppStorage<bool>("reverseScroll", false).binding()),
                             Toggle("Inertie (défilement fluide)", AppStorage<bool>("inertia", true).binding())}),
      Section("Zoom", {Picker<bool>("Type", magnify.binding(), {{true, "Fluide"}, {false, "Par crans"}},
                                    PickerStyle::segmented),
                       TextField("ex : cmd+shift+4", shortcut.binding()),
                       HStack(VAlign::center, {}, {Button("🔄 Relancer", [] {}), Spacer(),
                                                   Button("Fermer", [] {}).defaultAction()})}),
  });
}

TEST_F(UiTest, AGroupedFormLaysOutRowsWithControlsAtTheTrailingEdge) {
  show(samplePage(), {480, 420}, "Réglages Orvessa");
  ASSERT_TRUE(sim::saveWindowPNG(*window, testing_support::picturePath("toolkit-form.png")));

  auto inertia = control("Inertie (défilement fluide)");
  auto reverse = control("Sens inversé");
  EXPECT_EQ(inertia.role, "switch");
  EXPECT_EQ(inertia.value, "on");  // the default, shown
  EXPECT_FALSE(store().has("inertia"));  // and not written
  // Rows fill the section: 20 points of form margin and 10 of row inset on each side.
  EXPECT_DOUBLE_EQ(reverse.frame.origin.x, 30);
  EXPECT_DOUBLE_EQ(reverse.frame.size.width, 480 - 60);
  EXPECT_GT(inertia.frame.origin.y, reverse.frame.origin.y + reverse.frame.size.height);

  auto slider = control("0.52");
  EXPECT_EQ(slider.role, "text");
  auto type = control("Type");
  EXPECT_EQ(type.value, "Fluide");
  auto restart = control("🔄 Relancer");
  auto close = control("Fermer");
  EXPECT_TRUE(close.isDefault);
  EXPECT_FALSE(restart.isDefault);
  // The spacer pushes the close button to the trailing edge of its row.
  EXPECT_DOUBLE_EQ(close.frame.origin.x + close.frame.size.width, 450);
  EXPECT_DOUBLE_EQ(restart.frame.origin.x, 30);
}

View permRow(bool ok, const std::string& title, const std::string& why) {
  return HStack(VAlign::top, 12,
                {Image(ok ? "checkmark.circle.fill" : "exclamationmark.circle.fill")
                     .font(systemFont(22))
                     .foreground(ok ? colors::green() : colors::orange()),
                 VStack(HAlign::leading, 3,
                        {Text(title, {.font = systemFont(13, cg::FontWeight::semibold)}),
                         Text(why, {.font = captionFont(), .color = colors::secondary()})}),
                 Spacer(), when(!ok, Button("Ouvrir les réglages", [] {}))})
      .padding(6, 0, 6, 0);
}

View setupPage() {
  return VStack(HAlign::center, 16,
                {VStack(HAlign::center, 6,
                        {Text("👆", {.font = systemFont(52)}),
                         Text("Bienvenue dans Orvessa", {.font = cg::Font{17, cg::FontWeight::bold}}),
                         Text("Deux autorisations macOS sont nécessaires pour que le tactile fonctionne.",
                              {.color = colors::secondary(), .centered = true})}),
                 GroupBox(VStack(HAlign::center, 0,
                                 {permRow(true, "Surveillance des entrées", "Permet à Orvessa de lire l'écran tactile."),
                                  Divider(),
                                  permRow(false, "Accessibilité",
                                          "Permet d'appliquer les gestes (clic, défilement, zoom) et encore un peu "
                                          "de texte pour voir la ligne passer à la suivante."),
                                  Divider(),
                                  Label("Tout est prêt ! Le tactile est actif.", "checkmark.seal.fill")
                                      .foreground(colors::green())
                                      .font(calloutFont())
                                      .frame(View::Flex{.maxWidth = infinity, .alignment = HAlign::leading})
                                      .padding(8, 0, 0, 0)})),
                 HStack(VAlign::center, {}, {Button("🔄 Relancer", [] {}), Spacer(),
                                             Button("Fermer", [] {}).defaultAction()})})
      .padding(22)
      .frame(460, std::nullopt);
}

TEST_F(UiTest, ACardOfRowsWrapsLongTextsBesideTheirButtonsInsideAFixedWidth) {
  auto host = std::make_shared<HostingView>(setupPage());
  const cg::Size fit = host->fittingSize();
  EXPECT_EQ(fit.width, 460);
  show(setupPage(), fit, "Configuration Orvessa");
  ASSERT_TRUE(sim::saveWindowPNG(*window, testing_support::picturePath("toolkit-card.png")));
  auto open = control("Ouvrir les réglages");
  auto why = control("Permet d'appliquer les gestes (clic, défilement, zoom) et encore un peu de texte pour voir la "
                     "ligne passer à la suivante.");
  EXPECT_LE(why.frame.origin.x + why.frame.size.width, open.frame.origin.x - 8);
  EXPECT_GT(why.frame.size.height, 20);  // wrapped onto a second line
  // The button sits at the trailing edge inside the box: 22 of inset and 10 of box padding.
  EXPECT_DOUBLE_EQ(open.frame.origin.x + open.frame.size.width, 460 - 32);
  // The confirmation line fills the row with its content at the leading edge; a
  // label is one thing to read, by its text.
  auto done = control("Tout est prêt ! Le tactile est actif.");
  EXPECT_EQ(done.role, "label");
  EXPECT_DOUBLE_EQ(done.frame.origin.x, 32);
  auto close = control("Fermer");
  EXPECT_DOUBLE_EQ(close.frame.origin.x + close.frame.size.width, 460 - 22);
}

// A fixed-width column whose button adds a line under it.
struct Growing {
  View body(Scope& s) const {
    auto more = s.state<bool>("more", false);
    return VStack(HAlign::center, 10, {Button("more", [more] { more.set(!more()); }), when(more(), Text("line"))})
        .padding(20)
        .frame(300, std::nullopt);
  }
};

TEST_F(UiTest, AWindowSizedByItsContentFollowsItAlongTheAxesTheContentDoesNotStretch) {
  HostingView& host = show(component(Growing{}), {500, 400});
  host.setSizesWindowToContent(true);
  host.invalidate();
  sim::displayPending();
  const cg::Rect first = window->contentRect();
  EXPECT_EQ(first.size.width, 300);
  EXPECT_EQ(first.size.height, 20 + kControlHeight + 20);
  const double top = first.origin.y + first.size.height;

  control("more").press();
  const cg::Rect grown = window->contentRect();
  EXPECT_GT(grown.size.height, first.size.height + 10);
  EXPECT_EQ(grown.origin.y + grown.size.height, top);  // the top-left corner stays
  EXPECT_EQ(grown.origin.x, first.origin.x);
  control("more").press();
  EXPECT_EQ(window->contentRect().size.height, first.size.height);

  // Content that stretches both ways leaves the window as it is.
  HostingView& filling = show(Color(colors::red()), {500, 400});
  filling.setSizesWindowToContent(true);
  filling.invalidate();
  sim::displayPending();
  EXPECT_EQ(window->contentRect().size.width, 500);
  EXPECT_EQ(window->contentRect().size.height, 400);
}

}  // namespace

namespace {

TEST_F(UiTest, LayersSitWhereTheLayeredStackAlignsThem) {
  struct Case {
    HAlign h;
    VAlign v;
    double x, y;  // of a 40 x 20 layer inside a 200 x 100 stack, from its top-left corner
  };
  const Case cases[] = {
      {HAlign::center, VAlign::center, 80, 40},
      {HAlign::leading, VAlign::top, 0, 0},
      {HAlign::trailing, VAlign::bottom, 160, 80},
      {HAlign::leading, VAlign::bottom, 0, 80},
  };
  for (const auto& c : cases) {
    show(ZStack({Color(colors::red()), Button(Text("x").frame(40, 20), [] {}, ButtonStyle::plain)}, c.h, c.v),
         {200, 100});
    auto layer = control("x");
    EXPECT_DOUBLE_EQ(layer.frame.origin.x, c.x) << int(c.h) << "," << int(c.v);
    EXPECT_DOUBLE_EQ(layer.frame.origin.y, c.y) << int(c.h) << "," << int(c.v);
  }
}

// A group under a view that holds one view (padding, a background, a button's label)
// is that one view, a column of its children; only stacks and sections take a group's
// children among their own.
TEST_F(UiTest, AGroupUnderAModifierIsLaidOutWholeAsAColumn) {
  auto pair = [] { return Group({Text("first"), Text("second")}); };
  show(VStack(HAlign::leading, 0,
              {pair().padding(10), pair().background(Color(colors::green())),
               Button(pair(), [] {}, ButtonStyle::plain), HStack(VAlign::top, 0, {pair()})}),
       {300, 400});
  std::vector<ns::AccessibilityElement> texts;
  std::optional<ns::AccessibilityElement> button;
  for (auto& c : sim::controls(*window)) {
    if (c.role == "text") texts.push_back(c);
    if (c.role == "button") button = c;
  }
  ASSERT_EQ(texts.size(), 6u);
  for (std::size_t i : {0, 2}) {
    EXPECT_EQ(texts[i].label, "first");
    EXPECT_EQ(texts[i + 1].label, "second");
    EXPECT_GT(texts[i + 1].frame.origin.y, texts[i].frame.origin.y) << "one below the other, " << i;
    EXPECT_GT(texts[i].frame.origin.y, 0) << "placed, not left at the corner, " << i;
  }
  ASSERT_TRUE(button);
  EXPECT_EQ(button->label, "first second");
  EXPECT_GE(button->frame.size.height, 2 * texts[0].frame.size.height) << "its label is both lines";
  // In a stack the group's children are the stack's own: side by side here.
  EXPECT_EQ(texts[5].frame.origin.y, texts[4].frame.origin.y);
  EXPECT_GT(texts[5].frame.origin.x, texts[4].frame.origin.x);
}

}  // namespace
