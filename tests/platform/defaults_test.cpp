/*
 * Checks the settings store: how typed reads convert, how values reach a JSON file in the home
 * folder, and what happens when that file cannot be read or written. A change shows in memory at
 * once while the file follows later, so tests flush before they look at the disk. Setting the same
 * home folder again drops the loaded store, and the next access reads the file anew, which serves
 * as a restart. Notifications and late failure reports come through the main queue, which tests
 * run with sim::runPending().
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/runloop.h"
#include "platform/system.h"
#include "support/sim_fixture.h"
#include "support/read_only_folder.h"
#include "support/test_name.h"

namespace {

using testing_support::SimTest;
using Value = defaults::Value;

class DefaultsTest : public SimTest {
 protected:
  std::string path() { return sys::homeFolder() + "/Library/Preferences/com.orvessa.gestures.json"; }
  // Places a settings file as an earlier run would have left it. The stream is a temporary that
  // closes at the end of its statement, so the text is complete before the store is dropped.
  void writeFile(const std::string& text) {
    std::filesystem::create_directories(sys::homeFolder() + "/Library/Preferences");
    std::ofstream(path()) << text;
    sim::setHome(sys::homeFolder());  // forget the loaded store
  }
};

TEST_F(DefaultsTest, TypedReadsConvertLikeTheUserDefaultsStore) {
  struct Case {
    Value stored;
    double asDouble;
    bool asBool;
    std::optional<std::string> asString;
  };
  // A string gives the number it starts with, after blanks: "  3px" is 3 and "-.5e1x" is -5.
  // Hexadecimal, "nan" and "inf" are not taken as numbers and give 0. A string is true if that
  // number is not zero or if the whole of it is yes or true in either case, so "yes!" and " true"
  // are false. A stored NaN is true, being different from zero.
  const Case cases[] = {
      {Value{2.5}, 2.5, true, "2.5"},
      {Value{1.0}, 1, true, "1"},
      {Value{0.5}, 0.5, true, "0.5"},
      {Value{0.1}, 0.1, true, "0.1"},
      {Value{1.0 / 3}, 1.0 / 3, true, "0.3333333333333333"},
      {Value{1e6}, 1e6, true, "1e+06"},  // the shortest text that reads back exactly
      {Value{0.0}, 0, false, "0"},
      {Value{-0.0}, 0, false, "-0"},
      {Value{-1.0}, -1, true, "-1"},
      {Value{std::nan("")}, std::nan(""), true, "nan"},
      {Value{HUGE_VAL}, HUGE_VAL, true, "inf"},
      {Value{true}, 1, true, "1"},
      {Value{false}, 0, false, "0"},
      {Value{std::string("12.5")}, 12.5, true, "12.5"},
      {Value{std::string("0.5")}, 0.5, true, "0.5"},
      {Value{std::string("0")}, 0, false, "0"},
      {Value{std::string("0.0")}, 0, false, "0.0"},
      {Value{std::string("  3px")}, 3, true, "  3px"},
      {Value{std::string("abc")}, 0, false, "abc"},
      {Value{std::string("-.5e1x")}, -5, true, "-.5e1x"},
      {Value{std::string("0x10")}, 0, false, "0x10"},
      {Value{std::string("nan")}, 0, false, "nan"},
      {Value{std::string(" -inf")}, 0, false, " -inf"},
      {Value{std::string("1e999")}, HUGE_VAL, true, "1e999"},
      {Value{std::string("")}, 0, false, ""},
      {Value{std::string("YES")}, 0, true, "YES"},
      {Value{std::string("yes")}, 0, true, "yes"},
      {Value{std::string("True")}, 0, true, "True"},
      {Value{std::string("TRUE")}, 0, true, "TRUE"},
      {Value{std::string("NO")}, 0, false, "NO"},
      {Value{std::string("false")}, 0, false, "false"},
      {Value{std::string("yes!")}, 0, false, "yes!"},
      {Value{std::string(" true")}, 0, false, " true"},
      {Value{std::string("y")}, 0, false, "y"},
      {Value{defaults::Opaque{"[1,2]"}}, 0, false, std::nullopt},
  };
  for (const auto& c : cases) {
    // The same key takes each value in turn, so a change of kind must leave nothing of the
    // previous one behind.
    store().set("k", c.stored);
    SCOPED_TRACE(c.asString.value_or("(none)"));
    EXPECT_TRUE(store().has("k"));
    // NaN is unequal even to itself, so EXPECT_EQ could not pass.
    if (std::isnan(c.asDouble))
      EXPECT_TRUE(std::isnan(store().doubleForKey("k")));
    else
      EXPECT_EQ(store().doubleForKey("k"), c.asDouble);
    EXPECT_EQ(store().boolForKey("k"), c.asBool);
    EXPECT_EQ(store().stringForKey("k"), c.asString);
  }
  // A missing key reads as 0, false or no string; only has() tells it from a stored zero.
  EXPECT_FALSE(store().has("absent"));
  EXPECT_EQ(store().doubleForKey("absent"), 0);
  EXPECT_FALSE(store().boolForKey("absent"));
  EXPECT_EQ(store().stringForKey("absent"), std::nullopt);
}

// JSON has no notation for infinity or NaN, so these two need a form of their own in the file to
// come back as numbers.
TEST_F(DefaultsTest, ValuesSurviveARestartIncludingNonFiniteNumbers) {
  store().set("gain", 0.52);
  store().set("inf", HUGE_VAL);
  store().set("nan", std::nan(""));
  store().set("on", true);
  store().set("name", std::string("Écran"));
  store().set("gone", 1.0);
  store().remove("gone");
  sim::setHome(sys::homeFolder());
  EXPECT_EQ(store().doubleForKey("gain"), 0.52);
  EXPECT_EQ(store().doubleForKey("inf"), HUGE_VAL);
  EXPECT_TRUE(std::isnan(store().doubleForKey("nan")));
  EXPECT_TRUE(store().boolForKey("on"));
  EXPECT_EQ(store().stringForKey("name"), "Écran");
  EXPECT_FALSE(store().has("gone"));
  EXPECT_EQ(store().keys(), (std::vector<std::string>{"gain", "inf", "name", "nan", "on"}));
}

// The last change reaches the file as the store goes; a new world must not write it
// into the temporary home it has just removed.
TEST_F(DefaultsTest, ANewWorldLeavesNoTemporaryHomeBehind) {
  // Remembered before the reset, after which homeFolder() no longer names this folder.
  const std::string home = sys::homeFolder();
  for (int i = 0; i < 50; ++i) store().set("gain", 0.01 * i);
  sim::reset();
  EXPECT_FALSE(std::filesystem::exists(home)) << home;
}

TEST_F(DefaultsTest, UnknownKindsAreKeptAndWrittenBack) {
  writeFile(R"({"list": [1, 2], "nothing": null, "n": 3})");
  EXPECT_TRUE(store().has("list"));
  EXPECT_EQ(store().doubleForKey("list"), 0);
  // Changing one key writes the whole file again, so the list and the null must be carried along
  // although no typed read understands them.
  store().set("n", 4.0);
  sim::setHome(sys::homeFolder());
  EXPECT_EQ(store().object("list"), Value{defaults::Opaque{"[1,2]"}});
  EXPECT_TRUE(store().has("nothing"));
  EXPECT_EQ(store().doubleForKey("n"), 4);
}

TEST_F(DefaultsTest, IllFormedUtf8IsRepairedAsItIsWrittenSoThatReadsTheNoteAndTheFileAgree) {
  // U+FFFD for each longest start of a sequence that could have been valid, else for one byte.
  auto fffd = [](int n) {
    // EF BF BD is U+FFFD in UTF-8.
    std::string out;
    for (int i = 0; i < n; ++i) out += "\xef\xbf\xbd";
    return out;
  };
  struct Case {
    const char* what;
    std::string written, kept;
  };
  // E2 82 could begin a valid sequence, so the two bytes become one mark. C0 can begin none, ED
  // allows no A0 after it and F4 no 90, so there each byte gets its own: 2, 3 and 4 marks. Some
  // literals are split because a hexadecimal escape would otherwise swallow the letter that
  // follows.
  const Case cases[] = {
      {"a Latin-1 letter", "caf\xe9", "caf" + fffd(1)},
      {"a sequence cut off before a letter", "\xe2\x82" "A", fffd(1) + "A"},
      {"a sequence cut off at the end", "ok\xf0\x9f\x98", "ok" + fffd(1)},
      {"a lone continuation byte", "a\x80" "b", "a" + fffd(1) + "b"},
      {"an overlong slash", "\xc0\xaf", fffd(2)},
      {"an encoded surrogate", "\xed\xa0\x80", fffd(3)},
      {"a code point past U+10FFFF", "\xf4\x90\x80\x80", fffd(4)},
      {"valid text with a NUL", std::string("\xc3\x89" "cran \xf0\x9f\x91\x86 \0!", 13),
       std::string("\xc3\x89" "cran \xf0\x9f\x91\x86 \0!", 13)},
  };
  std::vector<std::string> notes;
  // The sink is told the value as it was kept, not as it was passed in. It holds a reference to
  // notes and is therefore removed again further down.
  sim::setDefaultsSink([&notes](std::string_view, const std::optional<Value>& v) {
    notes.push_back(v ? std::get<std::string>(*v) : "(removed)");
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    notes.clear();
    store().set("name", c.written);
    EXPECT_EQ(store().stringForKey("name"), c.kept);
    EXPECT_EQ(notes, std::vector<std::string>{c.kept});
    sim::setHome(sys::homeFolder());  // read back from the file
    EXPECT_EQ(store().stringForKey("name"), c.kept);
  }
  sim::setDefaultsSink(nullptr);
  store().set("key\xff", 1.0);
  EXPECT_EQ(store().keys(), (std::vector<std::string>{"key" + fffd(1), "name"}));
  EXPECT_EQ(store().doubleForKey("key\xff"), 1) << "a key is repaired when read too";
  // "key\xfe" and "key\xff" are both repaired to the same key, so this removes the entry written
  // above.
  store().remove("key\xfe");
  EXPECT_EQ(store().keys(), std::vector<std::string>{"name"});
  EXPECT_TRUE(sim::stderrLines().empty());
}

TEST_F(DefaultsTest, ACorruptFileIsKeptAsideReportedOnceAndTheStoreStartsEmpty) {
  // Nested deeper than the store takes (writing it back would recurse that deep).
  const std::string deep = R"({"n": 3, "deep": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  using namespace std::string_literals;
  // The s suffix keeps the bytes after the NUL. A reader that stopped there would take the first
  // object for a complete, valid file.
  const std::string afterNul = "{\"scrollGain\":0.7}\0{\"inertia\":false,\"lang\":\"en\"}"s;
  // Text that is no JSON, JSON that is no object, nesting that is too deep, and content after a
  // NUL. All four must end the same way.
  for (const std::string& text : {"{not json"s, "[1, 2, 3]"s, deep, afterNul}) {
    SCOPED_TRACE(text.substr(0, 24));
    // Gives each text a fresh world, so that the single report counted below belongs to this text
    // alone.
    sim::reset();
    writeFile(text);
    // This first access loads the file and finds it corrupt; the two writes after it must not
    // report that again.
    EXPECT_TRUE(store().keys().empty());
    store().set("a", 1.0);
    store().set("b", 2.0);
    auto lines = sim::stderrLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("kept as " + path() + ".corrupt"), std::string::npos) << lines[0];
    EXPECT_EQ(sys::readFile(path() + ".corrupt"), text);
    // The store goes on saving to the usual path, so a restart reads the new values.
    sim::setHome(sys::homeFolder());
    EXPECT_EQ(store().doubleForKey("b"), 2);
  }
}

// Something in the settings file's place that the store cannot read.
struct Unreadable {
  const char* what;
  // Root passes over permission bits, so a file of mode 000 would be read after all and the case
  // is skipped.
  bool rootReadsIt;
  void (*make)(const std::string& path);
  // GoogleTest finds this by argument lookup and prints the description instead of the raw bytes
  // of the struct.
  friend void PrintTo(const Unreadable& u, std::ostream* os) { *os << u.what; }
};

class UnreadableFileTest : public DefaultsTest, public testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableFileTest, IsLeftInPlaceReportedOnceAndNeverWritten) {
  if (GetParam().rootReadsIt && ::geteuid() == 0) GTEST_SKIP() << "root reads " << GetParam().what;
  std::filesystem::create_directories(sys::homeFolder() + "/Library/Preferences");
  GetParam().make(path());
  sim::setHome(sys::homeFolder());  // forget the loaded store
  namespace fs = std::filesystem;
  // Taken before the first access, so that any change the store makes to the type or mode shows up
  // below. Reading the status needs no right to read the file itself.
  const auto before = fs::status(path());

  EXPECT_TRUE(store().keys().empty());
  // Both changes stay in memory. Written out, they would replace settings that the store has not
  // been able to read.
  store().set("a", 1.0);
  store().remove("a");
  EXPECT_EQ(store().doubleForKey("b"), 0);
  EXPECT_EQ(sim::stderrLines(),
            std::vector<std::string>{"Settings file " + path() +
                                     " cannot be read (left in place; settings will not be saved in this run); "
                                     "starting with no stored settings."});
  EXPECT_EQ(fs::status(path()).type(), before.type());
  EXPECT_EQ(fs::status(path()).permissions(), before.permissions());
  EXPECT_FALSE(fs::exists(path() + ".corrupt"));

  // What the user had is still there once the file can be read again.
  if (fs::is_regular_file(path())) {
    // Gives the owner access again, to show that the content is as it was and that a store loaded
    // now finds it.
    fs::permissions(path(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(sys::readFile(path()), R"({"b": 2})");
    sim::setHome(sys::homeFolder());
    EXPECT_EQ(store().doubleForKey("b"), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableFileTest,
    testing::Values(Unreadable{"a file of mode 000", true,
                               [](const std::string& path) {
                                 std::ofstream(path) << R"({"b": 2})";
                                 ::chmod(path.c_str(), 0);
                               }},
                    Unreadable{"a folder", false,
                               [](const std::string& path) {
                                 std::filesystem::create_directory(path);
                                 // With something inside, the folder cannot be removed as an empty
                                 // one could.
                                 std::ofstream(path + "/inside") << "x";
                               }}),
    [](const auto& row) { return row.param.rootReadsIt ? std::string("Mode000") : std::string("Folder"); });

// What keeps a write of the settings file from reaching the disk (false when it
// cannot be made here), and its undoing.
struct WriteFault {
  const char* what;
  // A false result makes the test skip, for instance where the rights of the user defeat the
  // fault.
  bool (*make)(const std::string& path);
  // Runs more than once in a test, by hand and from a destructor, so undoing what is already
  // undone must do no harm.
  void (*undo)(const std::string& path);
  friend void PrintTo(const WriteFault& f, std::ostream* os) { *os << f.what; }
};

// "/a/b.json" gives "/a".
std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }
// The file the store writes before it renames it over the settings file.
std::string temporaryOf(const std::string& path) { return path + ".tmp-" + std::to_string(::getpid()); }

const WriteFault kWriteFaults[] = {
    {"a full disk",
     [](const std::string&) {
       // Past the size limit a write fails as on a full disk (EFBIG, not the signal).
       std::signal(SIGXFSZ, SIG_IGN);
       // Only the soft limit drops to 8 bytes. The hard limit stays unlimited, as a process
       // without privileges could not raise it again. The limit holds for the whole process, so
       // the undoing must follow in any event.
       rlimit small{8, RLIM_INFINITY};
       return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
     },
     [](const std::string&) {
       rlimit none{RLIM_INFINITY, RLIM_INFINITY};
       ::setrlimit(RLIMIT_FSIZE, &none);
       // Comes after the limit is lifted; with the default action back in place, a write past the
       // limit would end the process.
       std::signal(SIGXFSZ, SIG_DFL);
     }},
    {"a read-only folder", [](const std::string& path) { return testing_support::makeReadOnly(folderOf(path)); },
     [](const std::string& path) { testing_support::makeWritable(folderOf(path)); }},
    {"a folder in the way of the temporary file",
     [](const std::string& path) { return std::filesystem::create_directory(temporaryOf(path)); },
     [](const std::string& path) { std::filesystem::remove(temporaryOf(path)); }},
};

class WriteFaultTest : public DefaultsTest, public testing::WithParamInterface<WriteFault> {};

TEST_P(WriteFaultTest, IsReportedOnceTheValuesStayAndTheNextWriteSavesThemAll) {
  store().set("a", 1.0);
  // Puts a good file on disk before the fault is made, so that there is an old version to compare
  // with.
  sim::flushDefaults();
  const auto before = sys::readFile(path());
  ASSERT_TRUE(before);
  const std::string line = "Settings file " + path() + " cannot be written (";
  // Counts by the fixed start of the line, because the reason in the parentheses depends on the
  // fault.
  auto reports = [&] {
    std::size_t n = 0;
    for (const auto& l : sim::stderrLines()) n += l.starts_with(line);
    return n;
  };

  struct Undo {
    std::string path;
    ~Undo() { GetParam().undo(path); }  // also when an assertion ends the test
  } undo{path()};
  if (!GetParam().make(path())) GTEST_SKIP() << GetParam().what << " cannot be made here";
  store().set("a", 2.0);
  // Makes the new content longer than the 8 bytes that the size limit allows.
  store().set("b", std::string(64, 'x'));
  sim::flushDefaults();
  EXPECT_EQ(reports(), 1u);
  ASSERT_EQ(sim::stderrLines().size(), 1u);
  EXPECT_TRUE(sim::stderrLines()[0].ends_with(
      "); the settings are kept in memory and written again at the next change."))
      << sim::stderrLines()[0];
  EXPECT_EQ(store().doubleForKey("a"), 2);
  // A further change causes a second failing write, which must stay silent.
  store().set("c", 3.0);
  sim::flushDefaults();
  sim::runPending();  // the writer's own word to the main queue adds nothing
  EXPECT_EQ(reports(), 1u) << "once while the writes keep failing";
  // The new content goes to the temporary file first and only a rename replaces the old one, so a
  // failed write never touches the settings file.
  EXPECT_EQ(sys::readFile(path()), before) << "the old file stays whole";
  // Asks for a regular file rather than for existence, because in one case a folder is put at this
  // very path.
  EXPECT_FALSE(std::filesystem::is_regular_file(temporaryOf(path())));

  GetParam().undo(path());
  // One more change is enough to save everything: the write covers the whole store, including a, b
  // and c from the time of the fault.
  store().set("d", 4.0);
  sim::flushDefaults();
  EXPECT_EQ(reports(), 1u);
  sim::setHome(sys::homeFolder());  // read the file again
  EXPECT_EQ(store().doubleForKey("a"), 2);
  EXPECT_EQ(store().stringForKey("b"), std::string(64, 'x'));
  EXPECT_EQ(store().doubleForKey("c"), 3);
  EXPECT_EQ(store().doubleForKey("d"), 4);

  // A failure after a write that succeeded is news again.
  ASSERT_TRUE(GetParam().make(path()));
  store().set("e", std::string(64, 'y'));
  sim::flushDefaults();
  GetParam().undo(path());
  // The total is 2 because the earlier report is still among the lines.
  EXPECT_EQ(reports(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteFaultTest, testing::ValuesIn(kWriteFaults),
                         [](const auto& row) { return testing_support::testName(row.param.what); });

TEST_F(DefaultsTest, WithoutAFlushAFailedWriteIsReportedFromTheMainQueue) {
  // With a plain file where the folder belongs, the path leads through something that is no
  // folder, and the system answers "Not a directory".
  std::filesystem::remove_all(sys::homeFolder() + "/Library/Preferences");
  std::ofstream(sys::homeFolder() + "/Library/Preferences") << "a file where the folder should be";
  store().set("a", 1.0);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The write runs apart from this thread and sends its report to the main queue, so the loop
  // alternates short waits with running the queue. The limit of 10 seconds keeps a missing report
  // from hanging the test.
  while (sim::stderrLines().empty() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sim::runPending();
  }
  ASSERT_EQ(sim::stderrLines().size(), 1u);
  EXPECT_TRUE(sim::stderrLines()[0].starts_with("Settings file " + path() + " cannot be written (Not a directory)"))
      << sim::stderrLines()[0];
  sim::flushDefaults();
  EXPECT_EQ(sim::stderrLines().size(), 1u);
}

TEST_F(DefaultsTest, TheLastWriteReachesTheFileWhenTheProgramEnds) {
  ASSERT_FALSE(launch().exited);
  // The writes and the exit run inside the simulated program, from its main queue. There is no
  // flush here: ending the program has to bring the last of the 500 values to the file.
  rl::async([this] {
    for (int i = 1; i <= 500; ++i) store().set("n", double(i));
    sys::exitProcess(0);
  });
  sim::runPending();
  ASSERT_FALSE(sim::programRunning());
  EXPECT_EQ(sys::readFile(path()), "{\n  \"n\": 500.0\n}\n");
}

TEST(HostedDefaults, TheLastWriteReachesTheFileWhenTheProcessExits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this test again from its start: it finds the home folder made here.
  const char* kHomeVariable = "ORVESSA_TEST_EXIT_HOME";
  if (!std::getenv(kHomeVariable)) {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/orvessa-exit-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    ::setenv(kHomeVariable, tmpl, 1);
  }
  // Copied into a string, because the variable is removed before the folder is deleted.
  const std::string home = std::getenv(kHomeVariable);
  // The block runs in the child alone. Exit code 3 shows that it got as far as exitProcess, and
  // the parent then reads the file that the child left.
  EXPECT_EXIT(
      {
        ::setenv("HOME", home.c_str(), 1);
        sim::hostReal("com.orvessa.gestures", 0, nullptr);
        for (int i = 1; i <= 500; ++i) defaults::Store::standard().set("n", double(i));
        sys::exitProcess(3);
      },
      testing::ExitedWithCode(3), "");
  EXPECT_EQ(sys::readFile(home + "/Library/Preferences/com.orvessa.gestures.json"), "{\n  \"n\": 500.0\n}\n");
  ::unsetenv(kHomeVariable);
  std::filesystem::remove_all(home);
}

TEST_F(DefaultsTest, EachWriteNotifiesEveryObserverOnceOnTheMainQueue) {
  int a = 0, b = 0;
  store().addObserver([&] { ++a; });
  auto tokenB = store().addObserver([&] { ++b; });
  // Writing the same value again counts as a write of its own and notifications are not merged, so
  // two sets and one removal make three calls for each observer.
  store().set("x", 1.0);
  store().set("x", 1.0);
  store().remove("x");
  EXPECT_EQ(a, 0) << "delivered from the main queue, not inside the write";
  sim::runPending();
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 3);
  store().removeObserver(tokenB);
  // After the removal only the first observer hears of the write: a goes to 4 and b stays at 3.
  store().set("y", true);
  sim::runPending();
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 3);
}

}  // namespace
