// Values bound to settings keys and watched models redraw the views that show them.
#include <gtest/gtest.h>

#include "ui/view.h"
#include "support/ui_fixture.h"

namespace {

using namespace ui;
using testing_support::UiTest;

class BindingTest : public UiTest {};

TEST_F(BindingTest, ABoundValueShowsItsDefaultUntilTheKeyHoldsItsTypeAndReadingNeverWrites) {
  struct Case {
    const char* what;
    std::optional<defaults::Value> stored;
    const char* shown;
  };
  const Case cases[] = {
      {"absent", std::nullopt, "auto"},
      {"a text", defaults::Value{std::string("fr")}, "fr"},
      {"a number is not a text", defaults::Value{2.0}, "auto"},
      {"a flag is not a text", defaults::Value{true}, "auto"},
  };
  for (const auto& c : cases) {
    sim::reset();
    sim::addDisplay(testing_support::builtinDisplay());
    if (c.stored) store().set("lang", *c.stored);
    AppStorage<std::string> lang("lang", "auto");
    show(Text(lang.get()));
    EXPECT_TRUE(sim::findControl(*window, c.shown)) << c.what;
    EXPECT_EQ(store().has("lang"), c.stored.has_value()) << c.what;
  }
}

// A page bound to "inertia" twice, in two windows: every bound view follows a write.
struct InertiaPage {
  View body(Scope&) const {
    AppStorage<bool> on("inertia", true);
    return VStack(HAlign::leading, {}, {Toggle("Inertie", on.binding()), Text(on.get() ? "glisse" : "arrêt")});
  }
};

TEST_F(BindingTest, AWriteStoresAtOnceAndRedrawsEveryViewBoundToTheKey) {
  show(component(InertiaPage{}));
  auto other = ns::Window::create({{0, 0}, {200, 100}}, 0, ns::kBackingStoreBuffered, false);
  other->setContentView(std::make_shared<HostingView>(component(InertiaPage{})));
  other->orderFrontRegardless();

  control("Inertie").toggle(false);
  EXPECT_EQ(store().object("inertia"), defaults::Value{false});
  EXPECT_TRUE(sim::findControl(*window, "arrêt"));
  EXPECT_TRUE(sim::findControl(*other, "arrêt"));

  // Another writer in the process: the views follow once the change notification arrives.
  store().set("inertia", true);
  sim::runPending();
  EXPECT_TRUE(sim::findControl(*window, "glisse"));
  EXPECT_EQ(sim::findControl(*other, "Inertie")->value, "on");
}

// A write through a control redraws at once; its notification, which comes later,
// needs no second build, but another writer's write next to it is still shown.
struct CountedInertia {
  int* builds;
  View body(Scope&) const {
    ++*builds;
    return Toggle("Inertie", AppStorage<bool>("inertia", true).binding());
  }
};

TEST_F(BindingTest, AControlsOwnWriteBuildsOnceAndAnotherWritersWriteNextToItStillShows) {
  int builds = 0;
  show(component(CountedInertia{&builds}));
  sim::runPending();
  const int before = builds;
  control("Inertie").toggle(false);
  sim::runPending();
  EXPECT_EQ(builds, before + 1);

  control("Inertie").toggle(true);
  store().set("inertia", false);  // before either notification arrives
  sim::runPending();
  EXPECT_EQ(control("Inertie").value, "off");

  store().set("inertia", true);
  control("Inertie").toggle(false);
  sim::runPending();
  EXPECT_EQ(control("Inertie").value, "off");
}

class Counter final : public ObservableObject {
 public:
  Published<std::string> text{this, ""};
};

struct CounterView {
  Counter* m;
  int* builds;
  View body(Scope& s) const {
    s.watch(*m);
    ++*builds;
    return Text(m->text().empty() ? "vide" : m->text());
  }
};

TEST_F(BindingTest, EveryWriteOfAPublishedPropertyRedrawsTheWatchersEvenWithTheSameValue) {
  Counter model;
  int builds = 0;
  show(component(CounterView{&model, &builds}));
  EXPECT_TRUE(sim::findControl(*window, "vide"));
  const int before = builds;
  model.text = "Touch";
  EXPECT_TRUE(sim::findControl(*window, "Touch"));
  EXPECT_EQ(builds, before + 1);
  model.text = "Touch";
  sim::displayPending();
  EXPECT_EQ(builds, before + 2);
  sim::displayPending();  // nothing new: no rebuild
  EXPECT_EQ(builds, before + 2);
}

// Shows whatever model the slot holds now, and watches it while there is one.
struct SlotView {
  std::shared_ptr<Counter>* slot;
  View body(Scope& s) const {
    if (!*slot) return Text("parti");
    s.watch(**slot);
    return Text((*slot)->text().empty() ? "vide" : (*slot)->text());
  }
};

TEST_F(BindingTest, AModelThatDiesBeforeItsWatcherLeavesTheWatcherSafe) {
  auto model = std::make_shared<Counter>();
  show(component(SlotView{&model}));
  auto unshown = std::make_shared<HostingView>(component(SlotView{&model}));
  EXPECT_GT(unshown->fittingSize().width, 0);  // built: it watches the model too
  model.reset();
  unshown.reset();  // a host that goes while it still watches a model that is gone

  invalidateAllHosts();
  EXPECT_TRUE(sim::findControl(*window, "parti"));
  // The watcher still follows the next model it is given.
  model = std::make_shared<Counter>();
  invalidateAllHosts();
  EXPECT_TRUE(sim::findControl(*window, "vide"));
  model->text = "Touch";
  EXPECT_TRUE(sim::findControl(*window, "Touch"));
}

}  // namespace
