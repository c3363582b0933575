// The layers of the source tree depend one way: tools -> app -> settings -> services
// -> engine -> ui -> platform, and only the simulated desktop's own files, the tools
// and the tests reach into platform/sim.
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

// platform/sim/ first, so that it wins over platform/.
const std::vector<Layer> kLayers = {
    {"platform/sim/", 0}, {"platform/", 0}, {"ui/", 1},  {"engine/", 2},
    {"services/", 3},     {"settings/", 4}, {"app/", 5}, {"tools/", 6},
};

std::optional<Layer> layerOf(const std::string& path) {
  for (const auto& l : kLayers)
    if (path.rfind(l.folder, 0) == 0) return l;
  return std::nullopt;
}

bool isSim(const std::string& path) { return path.rfind("platform/sim/", 0) == 0; }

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
        if (!theirs) continue;  // a file beside it, or a library's
        const bool simAllowed = isSim(file) || own->rank == 6;
        if (theirs->rank > own->rank || (isSim(target) && !simAllowed))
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
