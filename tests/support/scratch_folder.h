// A folder of this process's own for the files a test writes or reads, gone with the test.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

struct Scratch {
  explicit Scratch(const std::string& what)
      : dir(std::filesystem::temp_directory_path() / ("orvessa-" + what + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
  }
  ~Scratch() { std::filesystem::remove_all(dir); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  // Its absolute path.
  std::string write(const std::string& file, const std::string& text) const {
    std::ofstream(dir / file) << text;
    return (dir / file).string();
  }
  std::filesystem::path dir;
};

}  // namespace testing_support
