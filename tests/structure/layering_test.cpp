// The layers of the source tree depend one way: tools -> app -> settings -> services
// -> engine -> ui -> platform. The program's code reaches the platform only through
// its headers: the simulated desktop (platform/sim) only the tools drive, what the
// backends build on (platform/posix) only they use, and tests/support serves only
// the tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer {
  const char* folder;  // relative to the source tree, with its trailing slash
  int rank;            // a file may include its own rank and those below
};

const std::vector<Layer> kLayers = {
    {"platform/", 0}, {"ui/", 1}, {"engine/", 2}, {"services/", 3}, {"settings/", 4}, {"app/", 5}, {"tools/", 6},
};

// Folders that only some may include, whatever their rank: the simulated desktop is
// driven by the tools (the hosted program and orvessa-sim); platform/posix serves the
// backends and never includes one; the tests' support serves orvessa-sim.
struct Reserved {
  const char* folder;
  std::vector<const char*> reachedFrom;
};
const std::vector<Reserved> kReserved = {
    {"platform/sim/", {"platform/sim/", "tools/"}},
    {"platform/posix/", {"platform/posix/", "platform/sim/"}},
    {"tests/support/", {"tools/"}},
};

bool startsWith(const std::string& path, const char* folder) { return path.rfind(folder, 0) == 0; }

std::optional<Layer> layerOf(const std::string& path) {
  for (const auto& l : kLayers)
    if (startsWith(path, l.folder)) return l;
  return std::nullopt;
}

bool mayReach(const std::string& file, const std::string& target) {
  for (const auto& r : kReserved) {
    if (!startsWith(target, r.folder)) continue;
    for (const char* from : r.reachedFrom)
      if (startsWith(file, from)) return true;
    return false;
  }
  return true;
}

TEST(Layering, NoFileIncludesFromALayerAboveItsOwn) {
  const fs::path root = ORVESSA_SOURCE_DIR;
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> wrong;
  std::size_t files = 0;
  for (const char* top : {"platform", "ui", "engine", "services", "settings", "app", "tools"}) {
    if (!fs::exists(root / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      const auto own = layerOf(file);
      if (!own) continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string target = m[1];
        const auto theirs = layerOf(target);
        if ((theirs && theirs->rank > own->rank) || !mayReach(file, target))
          wrong.push_back(file + ":" + std::to_string(n) + " includes " + target);
      }
    }
  }
  EXPECT_GT(files, 50u) << "the source tree was not found at " << root;
  EXPECT_TRUE(wrong.empty()) << [&] {
    std::string all;
    for (const auto& w : wrong) all += w + "\n";
    return all;
  }();
}

}  // namespace
