// Test names made from file names: GoogleTest takes only letters, digits and '_'.
#pragma once

#include <cctype>
#include <string>

namespace testing_support {

inline std::string testName(std::string text) {
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return text;
}

}  // namespace testing_support
