// The simulated service manager of the user's session: jobs loaded from launch-agent
// files (XML property lists, read with libxml2), started at load, restarted after an
// unsuccessful end, and killed and started again on request.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/sim/desktop.h"
#include "platform/sim/internal.h"
#include "platform/system.h"

namespace {

struct Job {
  std::vector<std::string> programArguments;
  bool runAtLoad = false;
  bool restartOnFailure = false;  // KeepAlive with SuccessfulExit false
  std::string stderrPath;
  std::uint64_t process = 0;  // the program's process number while this job runs it
  double lastStart = -1e18;
};

struct Services {
  std::map<std::string, Job> jobs;  // by label
  std::function<void(std::string_view)> sink;
};

Services& services() {
  static Services instance;
  return instance;
}

constexpr int kToolFailure = 5;         // "Input/output error", as the tool reports a failed load
constexpr int kNoSuchService = 113;     // as the tool reports an unknown service
constexpr double kThrottleSeconds = 10;  // a job is not started more often than this

void tell(std::string_view event) {
  if (auto& sink = services().sink) sink(event);
}

// The tool writes its complaints to its standard error, which is the program's.
void complain(const std::string& text) { sys::writeStderr(text + "\n"); }

// --- reading a launch-agent file ---------------------------------------------------------

const xmlNode* firstElement(const xmlNode* n) {
  for (; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE) return n;
  return nullptr;
}

bool named(const xmlNode* n, const char* name) {
  return n && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

std::string textOf(const xmlNode* n) {
  xmlChar* content = xmlNodeGetContent(n);
  std::string out = content ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return out;
}

std::optional<bool> boolOf(const xmlNode* n) {
  if (named(n, "true")) return true;
  if (named(n, "false")) return false;
  return std::nullopt;
}

// The job a property list describes; nothing when it is not a well-formed agent.
std::optional<std::pair<std::string, Job>> readAgent(const std::string& path) {
  auto text = sys::readFile(path);
  if (!text) return std::nullopt;
  // No network, no entities from outside: the file is data, not a document to fetch.
  xmlDoc* doc = xmlReadMemory(text->data(), static_cast<int>(text->size()), path.c_str(), nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return std::nullopt;
  std::optional<std::pair<std::string, Job>> result;
  const xmlNode* root = xmlDocGetRootElement(doc);
  const xmlNode* dict = named(root, "plist") ? firstElement(root->children) : nullptr;
  if (named(dict, "dict")) {
    std::string label;
    Job job;
    bool valid = true;
    for (const xmlNode* key = firstElement(dict->children); key && valid; key = firstElement(key->next)) {
      const xmlNode* value = firstElement(key->next);
      if (!named(key, "key") || !value) {
        valid = false;
        break;
      }
      const std::string k = textOf(key);
      if (k == "Label" && named(value, "string")) {
        label = textOf(value);
      } else if (k == "ProgramArguments" && named(value, "array")) {
        for (const xmlNode* a = firstElement(value->children); a; a = firstElement(a->next)) {
          if (!named(a, "string")) valid = false;
          job.programArguments.push_back(textOf(a));
        }
      } else if (k == "RunAtLoad") {
        job.runAtLoad = boolOf(value).value_or(false);
      } else if (k == "KeepAlive" && named(value, "dict")) {
        for (const xmlNode* kk = firstElement(value->children); kk; kk = firstElement(kk->next)) {
          const xmlNode* v = firstElement(kk->next);
          if (named(kk, "key") && textOf(kk) == "SuccessfulExit" && v) job.restartOnFailure = boolOf(v) == false;
          kk = v;
          if (!kk) break;
        }
      } else if (k == "StandardErrorPath" && named(value, "string")) {
        job.stderrPath = textOf(value);
      }
      key = value;
    }
    if (valid && !label.empty() && !job.programArguments.empty()) result = std::pair{label, std::move(job)};
  }
  xmlFreeDoc(doc);
  return result;
}

// --- running jobs -----------------------------------------------------------------------

void start(const std::string& label) {
  auto it = services().jobs.find(label);
  if (it == services().jobs.end()) return;
  Job& job = it->second;
  job.lastStart = sim::now();
  tell("start");
  if (job.programArguments.front() != sys::mainExecutablePath() || !sim::detail::process().entry) {
    tell("start failed " + job.programArguments.front());
    return;
  }
  if (sim::programRunning()) {
    // The new copy finds the running program and leaves at once, successfully.
    tell("copy exit 0");
    return;
  }
  sim::detail::sendStderrTo(job.stderrPath);
  std::vector<std::string> args(job.programArguments.begin() + 1, job.programArguments.end());
  const auto entry = sim::detail::process().entry;
  job.process = sim::detail::process().number + 1;  // the process launch() is about to make
  sim::launch(entry, args);
}

// Loads the job unless one of its label is loaded already; one to run at load starts a
// moment later, as the service manager starts it after loading.
bool load(std::pair<std::string, Job> agent) {
  const auto [it, added] = services().jobs.try_emplace(agent.first, std::move(agent.second));
  if (added && it->second.runAtLoad) sim::detail::afterInWorld(0, [label = it->first] { start(label); });
  return added;
}

int bootstrap(const std::vector<std::string>& args) {
  if (args.size() != 3 || args[1] != "gui/" + std::to_string(sys::uid())) {
    complain("Bootstrap failed: 5: Input/output error");
    return kToolFailure;
  }
  auto agent = readAgent(args[2]);
  if (!agent || !load(std::move(*agent))) {
    complain("Bootstrap failed: 5: Input/output error");
    return kToolFailure;
  }
  return 0;
}

int kickstart(const std::vector<std::string>& args) {
  const bool kill = args.size() == 3 && args[1] == "-k";
  const std::string& target = args.back();
  const std::string domain = "gui/" + std::to_string(sys::uid()) + "/";
  const std::string label = target.rfind(domain, 0) == 0 ? target.substr(domain.size()) : "";
  if ((args.size() != 2 && !kill) || !services().jobs.count(label)) {
    complain("Could not find service \"" + label + "\" in domain for user gui: " + std::to_string(sys::uid()));
    return kNoSuchService;
  }
  // The tool returns at once; the service manager does the rest a moment later.
  sim::detail::afterInWorld(0, [label, kill] {
    auto it = services().jobs.find(label);
    if (it == services().jobs.end()) return;
    const bool runsIt = sim::programRunning() && it->second.process == sim::detail::process().number;
    if (runsIt && !kill) return;  // already running: nothing to do without -k
    if (runsIt) {
      it->second.process = 0;  // not restarted as a failure: it is started below
      sim::detail::endProgram(-15);
    }
    start(label);
  });
  return 0;
}

}  // namespace

namespace sim {

namespace detail {

void resetServices(bool) { services() = Services{}; }

void endServicesProgram(int status) {
  const std::uint64_t ended = process().number;
  for (auto& [label, job] : services().jobs) {
    if (job.process != ended || ended == 0) continue;
    job.process = 0;
    sendStderrTo("");
    if (status == 0 || !job.restartOnFailure) continue;
    const double wait = std::max(0.0, job.lastStart + kThrottleSeconds - sim::now());
    afterInWorld(wait, [label = label] { start(label); });
  }
}

int runServiceTool(const std::vector<std::string>& arguments) {
  if (!arguments.empty() && arguments[0] == "bootstrap") return bootstrap(arguments);
  if (!arguments.empty() && arguments[0] == "kickstart") return kickstart(arguments);
  complain("Unrecognized subcommand");
  return 64;
}

}  // namespace detail

void login() {
  services().jobs.clear();
  const std::string folder = sys::homeFolder() + "/Library/LaunchAgents";
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".plist") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    if (auto agent = readAgent(f)) load(std::move(*agent));
  }
}

std::vector<std::string> loadedJobs() {
  std::vector<std::string> out;
  for (const auto& [label, job] : services().jobs) out.push_back(label);
  return out;
}

void crashProgram(int signal) {
  if (programRunning()) detail::endProgram(-signal);
}

void setServiceSink(std::function<void(std::string_view event)> sink) { services().sink = std::move(sink); }

}  // namespace sim
