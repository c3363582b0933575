/*
 * Turns scenario text into command calls, and what the simulator reports back into time-stamped
 * output lines. The constructor installs sinks and registers the command families; run() then
 * splits each line into words, finds the handler under the first word and passes it the rest.
 * Handlers read their words through Options and the parse functions, which throw CommandError on
 * bad input; run() catches it, reports the line and stops. Handlers and sinks share print() as
 * their way out. Because the sinks point back at the runner, they have to be unhooked before it is
 * gone.
 */
#include "tools/orvessa-sim/runner.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/sim/desktop.h"
#include "platform/sim/events_control.h"
#include "platform/sim/workspace_control.h"
#include "platform/sim/hid_control.h"
#include "platform/sim/system_control.h"

namespace simtool {

Runner::Runner(std::ostream& out) : out_(out) {
  sim::reset();
  // Every event and every line is printed as it happens, through the sinks below:
  // nothing is kept for the whole run.
  sim::setEventLogKept(false);
  sim::setStderrLinesKept(false);
  // The program's standard error becomes "err" lines, one per line written.
  sim::setStderrSink([this](std::string_view bytes) {
    // A write may end in mid-line. With "ab\ncd" the loop prints "ab", and "cd" waits for the
    // write that brings its line feed. The printed views point into pendingErr_, so the erase must
    // follow the loop.
    pendingErr_.append(bytes);
    std::size_t start = 0;
    for (std::size_t nl; (nl = pendingErr_.find('\n', start)) != std::string::npos; start = nl + 1)
      print("err", std::string_view(pendingErr_).substr(start, nl - start));
    pendingErr_.erase(0, start);
  });
  // Every end of the program, in its start-up or later, is one note; it can then be
  // launched again. A negative status is the signal that ended it.
  sim::setExitSink([this](int status) {
    note(status < 0 ? "exit signal " + std::to_string(-status) : "exit " + std::to_string(status));
  });
  addCoreCommands(*this);
  addEventCommands(*this);
  addWindowCommands(*this);
  addHidCommands(*this);
  addGestureCommands(*this);
  addAppCommands(*this);
  addUpdateCommands(*this);
  addSettingsCommands(*this);
}

// Covers the sinks set by the add...Commands functions as well as the two set in the constructor.
// A new sink that captures the runner needs its line here, or the simulator could call into a
// destroyed object.
Runner::~Runner() {
  sim::setStderrSink(nullptr);
  sim::setExitSink(nullptr);
  sim::setRunSink(nullptr);
  sim::setServiceSink(nullptr);
  sim::setActivationSink(nullptr);
  sim::setEventSink(nullptr);
  sim::setOpenURLSink(nullptr);
  sim::setFeatureReportSink(nullptr);
  sim::setDefaultsSink(nullptr);
}

void Runner::add(const std::string& name, Handler handler) { commands_[name] = std::move(handler); }

std::string Runner::resolve(const std::string& file) const {
  return file.starts_with('/') ? file : baseDir_ + "/" + file;
}

std::optional<std::string> Runner::readFile(const std::string& file) const {
  std::ifstream in(resolve(file), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Runner::print(std::string_view kind, std::string_view text) {
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%.3f", sim::elapsed() * 1000.0);
  out_ << stamp << ' ' << kind << ' ' << text << '\n';
}

int Runner::run(std::istream& lines, const std::string& fileName, std::ostream& err) {
  auto slash = fileName.rfind('/');
  // A bare name gives ".". A file directly under the root leaves baseDir_ empty, and resolve()
  // still builds "/other" from it.
  baseDir_ = slash == std::string::npos ? "." : fileName.substr(0, slash);
  int lineNo = 0;
  for (std::string line; std::getline(lines, line);) {
    ++lineNo;
    try {
      Args words = splitWords(line);
      if (words.empty()) continue;
      auto it = commands_.find(words[0]);
      if (it == commands_.end()) throw CommandError{"unknown command '" + words[0] + "'"};
      it->second(*this, words.from(1));
    } catch (const CommandError& e) {
      // Flushed first, so that the observations made before the bad line come ahead of its message
      // when both streams share a terminal.
      out_.flush();
      err << fileName << ":" << lineNo << ": " << e.what << "\n";
      return 2;
    }
  }
  out_.flush();
  return 0;
}

int Runner::run(std::string_view text, const std::string& fileName, std::ostream& err) {
  std::istringstream lines{std::string(text)};
  return run(lines, fileName, err);
}

void Args::addWord(std::string word, bool textOnly) {
  // Words may also enter through the vector's own functions, which record no flag. The resize
  // fills those places with false, so the new flag lands at its word's index.
  textOnly_.resize(size());
  push_back(std::move(word));
  textOnly_.push_back(textOnly);
}

Args Args::from(std::size_t first) const {
  Args rest;
  for (std::size_t i = first; i < size(); ++i) rest.addWord((*this)[i], textOnly(i));
  return rest;
}

Args splitWords(std::string_view line) {
  Args words;
  std::string cur;
  bool inWord = false, quoted = false, sawEquals = false, textOnly = false;
  auto endWord = [&] {
    // inWord decides, not the length of cur, so a pair of quotes with nothing inside still gives
    // an empty word.
    if (inWord) words.addWord(std::move(cur), textOnly);
    cur.clear();
    inWord = sawEquals = textOnly = false;
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
      cur.push_back(line[++i]);
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
      continue;
    }
    if (!quoted && c == '#') break;
    // A carriage return counts as a blank, so lines ending in CR LF leave no stray character on
    // their last word.
    if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
      endWord();
      continue;
    }
    // The first '=' decides: inside quotes it is part of a text.
    if (c == '=' && !sawEquals) {
      sawEquals = true;
      textOnly = quoted;
    }
    cur.push_back(c);
    inWord = true;
  }
  if (quoted) throw CommandError{"unterminated quote"};
  endWord();
  return words;
}

std::string oneLine(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (ch == '\n')
      out += "\\n";
    else
      out += ch;
  }
  return out;
}

std::optional<std::string> Options::take(const std::string& key) {
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  std::string v = it->second;
  // Removing the value marks it as used: whatever is still there at the end is what finish()
  // refuses.
  values.erase(it);
  return v;
}

std::string Options::require(const std::string& key) {
  auto v = take(key);
  if (!v) throw CommandError{"missing " + key + "="};
  return *v;
}

bool Options::flag(const std::string& word) {
  for (auto it = flags.begin(); it != flags.end(); ++it)
    if (*it == word) {
      // Only one occurrence is removed, so a word given twice is left for finish() to refuse.
      flags.erase(it);
      return true;
    }
  return false;
}

void Options::finish() const {
  if (!values.empty()) throw CommandError{"unknown option " + values.begin()->first + "="};
  if (!flags.empty()) throw CommandError{"unexpected word '" + flags.front() + "'"};
}

Options parseOptions(const Args& args, std::size_t from) {
  Options o;
  for (std::size_t i = from; i < args.size(); ++i) {
    auto eq = args[i].find('=');
    // A word that starts with '=' has no key and counts as a plain word. "k=" is an option with an
    // empty value, and "k=a=b" has the value "a=b".
    if (eq == std::string::npos || eq == 0 || args.textOnly(i))
      o.flags.push_back(args[i]);
    else if (!o.values.emplace(args[i].substr(0, eq), args[i].substr(eq + 1)).second)
      throw CommandError{"option " + args[i].substr(0, eq) + "= given twice"};
  }
  return o;
}

double parseNumber(const std::string& text, const std::string& what) {
  double v = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  // A plus is skipped unless a minus follows it: from_chars would read a second sign.
  if (b != e && *b == '+' && (e - b < 2 || b[1] != '-')) ++b;
  auto res = std::from_chars(b, e, v);
  // The number must reach the end of the text, so "12px" is refused rather than read as 12.
  if (res.ec != std::errc() || res.ptr != e) throw CommandError{"bad " + what + " '" + text + "'"};
  return v;
}

long long parseInteger(const std::string& text, const std::string& what) {
  // The digits are read without a sign, so that none may follow the minus and the
  // lowest value is reached without negating its opposite, which does not fit.
  std::string_view s = text;
  const bool neg = !s.empty() && s[0] == '-';
  if (neg) s.remove_prefix(1);
  int base = 10;
  // Needs something after the prefix: "0x" alone stays decimal and fails at the x.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  unsigned long long magnitude = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  const unsigned long long limit = neg ? 1ULL << 63 : (1ULL << 63) - 1;
  if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size() || magnitude > limit)
    throw CommandError{"bad " + what + " '" + text + "'"};
  // The subtraction wraps in unsigned arithmetic: for a magnitude of 2^63 it gives 2^63 again,
  // which converts to the lowest long long.
  return neg ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
}

double parseDuration(const std::string& text) {
  struct Unit {
    const char* suffix;
    double seconds;
  };
  // "ms" and "us" come before "s", because "16ms" also ends in s and would leave "16m" to parse.
  for (Unit u : {Unit{"ms", 1e-3}, Unit{"us", 1e-6}, Unit{"s", 1.0}}) {
    std::string_view sv = text;
    if (sv.size() > std::char_traits<char>::length(u.suffix) && sv.ends_with(u.suffix)) {
      double v = parseNumber(text.substr(0, text.size() - std::char_traits<char>::length(u.suffix)), "duration");
      // parseNumber lets inf and nan through. The negated comparison catches nan along with
      // negative values, and isfinite catches infinity.
      if (!(v >= 0) || !std::isfinite(v)) break;
      return v * u.seconds;
    }
  }
  throw CommandError{"bad duration '" + text + "' (for example 16ms or 2s)"};
}

void requireTimeLeft(double seconds) {
  // Written as a negated <= so that a nan is refused too.
  if (!(seconds <= sim::kClockEnd - sim::now()))
    throw CommandError{"this would carry the virtual clock past its end (April 2293)"};
}

std::string formatNumber(double v) {
  if (v == 0) return "0";  // also for -0
  char buf[64];
  // Without a precision, to_chars gives the shortest text that reads back as the same double, so
  // 0.1 stays "0.1"; that fits well within the buffer.
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

}  // namespace simtool
