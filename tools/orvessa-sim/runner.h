// Runs a scenario on the simulated desktop: one command a line, '#' comments.
// Every observation is printed as one line that starts with the virtual time in
// milliseconds: "12.000 err TEXT", "12.000 note TEXT", ...
#pragma once

#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace simtool {

// The words after the command name. A word is an option ("k=v") only when its first
// '=' stands outside quotes: a quoted text that holds one stays a text.
class Args : public std::vector<std::string> {
 public:
  using std::vector<std::string>::vector;
  void addWord(std::string word, bool textOnly);
  bool textOnly(std::size_t i) const { return i < textOnly_.size() && textOnly_[i]; }
  Args from(std::size_t first) const;  // the words from that one on

 private:
  std::vector<bool> textOnly_;
};

// A wrong command line; the runner reports it with the file and line number.
struct CommandError {
  std::string what;
};

class Runner;
using Handler = std::function<void(Runner&, const Args&)>;

class Runner {
 public:
  explicit Runner(std::ostream& out);
  ~Runner();

  // Runs every line as it is read; returns 0, or 2 after a wrong command line
  // (reported on `err`).
  int run(std::istream& lines, const std::string& fileName, std::ostream& err);
  int run(std::string_view text, const std::string& fileName, std::ostream& err);

  void add(const std::string& name, Handler handler);
  // Prints one observation at the current virtual time.
  void print(std::string_view kind, std::string_view text);
  void note(std::string_view text) { print("note", text); }
  // Directory of the scenario file, for relative paths in commands.
  const std::string& baseDir() const { return baseDir_; }
  // A file a command names: an absolute path as it is, any other beside the scenario.
  std::string resolve(const std::string& file) const;
  // The bytes of the file a command names (resolved so); nothing when it cannot be opened.
  std::optional<std::string> readFile(const std::string& file) const;

 private:
  std::ostream& out_;
  std::map<std::string, Handler> commands_;
  std::string baseDir_;
  std::string pendingErr_;
};

// Splits a line into words; double quotes group blanks into a word ("a b" or k="a b"),
// and inside them \" is a quote and \\ a backslash. A '#' outside quotes starts a
// comment.
Args splitWords(std::string_view line);
// A text of several lines on the one line of its observation: each line feed as \n.
std::string oneLine(std::string_view text);
// "k=v" words of a command, and its plain words, for commands with options.
struct Options {
  std::map<std::string, std::string> values;
  std::vector<std::string> flags;  // plain words, in order
  std::optional<std::string> take(const std::string& key);
  std::string require(const std::string& key);
  bool flag(const std::string& word);
  void finish() const;  // rejects anything left unused
};
Options parseOptions(const Args& args, std::size_t from = 0);

double parseNumber(const std::string& text, const std::string& what);
long long parseInteger(const std::string& text, const std::string& what);  // decimal or 0x..
double parseDuration(const std::string& text);                            // "16ms", "2s", "500us"
// A wrong line when letting that much time pass would carry the virtual clock past its end.
void requireTimeLeft(double seconds);
std::string formatNumber(double v);  // shortest exact form
cg::Rect parseRect(const std::string& text);  // "X,Y,W,H"

// Families of commands; each lives in its own file.
void addCoreCommands(Runner& runner);
void addEventCommands(Runner& runner);
void addWindowCommands(Runner& runner);
void addHidCommands(Runner& runner);
void addGestureCommands(Runner& runner);
void addAppCommands(Runner& runner);
void addUpdateCommands(Runner& runner);
void addSettingsCommands(Runner& runner);
// `drag` of a window's slider; `drag` with points is a finger's (gesture commands).
void sliderDragCommand(Runner& runner, const Args& args);

}  // namespace simtool
