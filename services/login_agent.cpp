#include "services/login_agent.h"

#include <vector>

#include "engine/state.h"
#include "platform/system.h"

namespace orvessa {

namespace {

// Element content of an XML file: the three characters that could end or open markup.
std::string xmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string executablePath() {
  std::string path = sys::mainExecutablePath();
  if (path.empty()) {
    const auto args = sys::arguments();
    if (!args.empty()) path = args.front();
  }
  return path;
}

std::string userDomain() { return "gui/" + std::to_string(sys::uid()); }

}  // namespace

std::string agentFileText(const std::string& executable, const std::string& logFolder) {
  const std::string L = xmlEscaped(AGENT_LABEL), E = xmlEscaped(executable), D = xmlEscaped(logFolder);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\"><dict>\n"
         "  <key>Label</key><string>" + L + "</string>\n"
         "  <key>ProgramArguments</key><array><string>" + E + "</string></array>\n"
         "  <key>RunAtLoad</key><true/>\n"
         "  <key>KeepAlive</key><dict><key>SuccessfulExit</key><false/></dict>\n"
         "  <key>ProcessType</key><string>Interactive</string>\n"
         "  <key>StandardErrorPath</key><string>" + D + "/agent.log</string>\n"
         "  <key>StandardOutPath</key><string>" + D + "/agent.log</string>\n"
         "</dict></plist>";
}

bool loginEnabled() { return sys::fileExists(AGENT_PLIST); }

void installLoginAgent() {
  const std::string executable = executablePath();
  const std::string logFolder = sys::homeFolder() + "/Library/Application Support/Orvessa";
  sys::createFolder(logFolder);  // an error is its own concern: the file is still written
  // The LaunchAgents folder is not made: without it the write fails, and so does the load.
  sys::writeFileAtomic(AGENT_PLIST, agentFileText(executable, logFolder));
  if (auto tool = sys::launchTask(sys::kServiceToolPath, {"bootstrap", userDomain(), AGENT_PLIST}))
    tool->waitUntilExit();
}

void removeLoginAgent() { sys::removeItem(AGENT_PLIST); }

void relaunchApp() { sys::launchTask(sys::kServiceToolPath, {"kickstart", "-k", userDomain() + "/" + AGENT_LABEL}); }

}  // namespace orvessa
