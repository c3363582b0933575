// A window's backing store: a redraw paints only where the drawing changed, and what
// it shows then is what a whole redraw shows.
#include <gtest/gtest.h>

#include "platform/sim/appkit_control.h"
#include "support/picture_pixels.h"
#include "support/ui_fixture.h"
#include "ui/view.h"

namespace {

using namespace ui;
using testing_support::UiTest;

// A page whose controls are bound to stored settings, so that working a control changes the store.
// The gain is put into text while page() runs: the default 0.52 shows as "0.52".
View page() {
  AppStorage<double> gain("scrollGain", 0.52);
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.3g", gain.get());
  return Form({Section("Défilement", {VStack(HAlign::leading, 2,
                                             {HStack(VAlign::center, {}, {Text("Vitesse"), Spacer(), Text(shown)}),
                                              Slider(gain.binding(), 0.15, 1.4)}),
                                      Toggle("Inertie", AppStorage<bool>("inertia", true).binding())}),
               Section("Zoom", {Picker<bool>("Type", AppStorage<bool>("useMagnify", true).binding(),
                                             {{true, "Fluide"}, {false, "Par crans"}}, PickerStyle::segmented)})})
      .clipRounded(12);
}

// Saves the window after a partial redraw and again after a forced whole one. A changed place that
// the partial redraw missed would keep its old pixels, and the two pictures would differ.
TEST_F(UiTest, ARedrawPaintsOnlyWhatChangedAndShowsWhatAWholeRedrawShows) {
  show(page(), {400, 300});
  const cg::Rect first = sim::redrawWindow(*window);
  EXPECT_DOUBLE_EQ(first.size.width * first.size.height, 400.0 * 300) << "all of it the first time";
  EXPECT_TRUE(sim::redrawWindow(*window).size.width == 0) << "nothing changed";

  for (auto& c : sim::controls(*window))
    if (c.role == "slider") c.slide(1.1);
  const cg::Rect slid = sim::redrawWindow(*window);
  EXPECT_GT(slid.size.width, 0);
  EXPECT_LT(slid.size.height, 100) << "the slider's row, not the window";
  const std::string partial = testing_support::picturePath("backing-partial.png");
  const std::string whole = testing_support::picturePath("backing-whole.png");
  // Must be saved before the forced redraw below, which paints over what the partial one left.
  ASSERT_TRUE(sim::saveWindowPNG(*window, partial));
  sim::redrawWindow(*window, true);
  ASSERT_TRUE(sim::saveWindowPNG(*window, whole));
  const auto a = testing_support::readPicture(partial), b = testing_support::readPicture(whole);
  // The comparison below runs over the columns from 0 to a.width, so the widths have to agree
  // first.
  ASSERT_EQ(a.width, b.width);
  EXPECT_EQ(testing_support::largestDifference(a, b, 0, a.width), 0);

  // A switch and a segment far apart: both places are painted again.
  control("Inertie").toggle(false);
  control("Type").pick("Par crans");
  const cg::Rect two = sim::redrawWindow(*window);
  // The switch and the picker sit in different sections, so the painted area is taller than a
  // single row.
  EXPECT_GT(two.size.height, 60);
  ASSERT_TRUE(sim::saveWindowPNG(*window, partial));
  sim::redrawWindow(*window, true);
  ASSERT_TRUE(sim::saveWindowPNG(*window, whole));
  // The window keeps its size, so the width of the earlier picture still holds.
  EXPECT_EQ(testing_support::largestDifference(testing_support::readPicture(partial),
                                               testing_support::readPicture(whole), 0, a.width),
            0);
}

}  // namespace
