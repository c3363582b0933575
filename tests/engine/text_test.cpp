/*
 * Checks how the language of the texts is chosen: isEN goes by the setting or else by the first
 * preferred language, L picks one of two texts, and the simulation derives language tags from the
 * locale variables.
 */
#include "engine/text.h"
#include "support/sim_fixture.h"

namespace {

using namespace orvessa;
using testing_support::SimTest;

TEST_F(SimTest, IsEnglishFollowsTheSettingThenTheFirstPreferredLanguage) {
  struct Case {
    const char* lang;
    std::vector<std::string> preferred;
    bool english;
  };
  // Only the exact settings "en" and "fr" decide by themselves; "EN" falls through to the
  // preferred "fr". There, whatever is not French counts as English, as "de-DE" and "fy" show.
  const Case cases[] = {
      {"en", {"fr-FR"}, true},     {"fr", {"en-US"}, false},       {"auto", {"fr-CA", "en"}, false},
      {"auto", {"en-GB", "fr"}, true}, {"auto", {}, true},          {"EN", {"fr"}, false},
      {"", {"FR-be"}, false},      {"de", {"de-DE", "fr"}, true},   {"auto", {"fy"}, true},
  };
  for (const auto& c : cases) {
    sim::setPreferredLanguages(c.preferred);
    EXPECT_EQ(isEN(c.lang), c.english) << "lang=" << c.lang << " first="
                                       << (c.preferred.empty() ? "(none)" : c.preferred[0]);
  }
  EXPECT_EQ(L(true, "Écran", "Screen"), "Screen");
  EXPECT_EQ(L(false, "Écran", "Screen"), "Écran");
}

TEST(LanguagesFromEnvironment, LocaleVariablesGiveLanguageTags) {
  struct Case {
    const char* language;
    const char* lcAll;
    const char* lang;
    std::vector<std::string> tags;
  };
  const Case cases[] = {
      {"", "", "fr_FR.UTF-8", {"fr-FR"}},
      {"", "de_CH.UTF-8@euro", "fr_FR.UTF-8", {"de-CH"}},
      {"fr:en_GB", "", "C", {"fr", "en-GB"}},
      {"", "", "C.UTF-8", {}},
      {"", "", "", {}},
  };
  for (const auto& c : cases) {
    setenv("LANGUAGE", c.language, 1);
    setenv("LC_ALL", c.lcAll, 1);
    // Cleared so that a value from the machine running the test cannot interfere.
    unsetenv("LC_MESSAGES");
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(sim::languagesFromEnvironment(), c.tags) << c.language << "|" << c.lcAll << "|" << c.lang;
  }
}

}  // namespace
