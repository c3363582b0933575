// The interface-language rule and the French/English text picker.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace orvessa {

bool isEN(std::string_view lang);
// The interface language of this moment: the stored "lang", "auto" when there is none.
bool interfaceIsEN();

inline std::string L(bool en, std::string fr, std::string english) {
  return en ? std::move(english) : std::move(fr);
}

}  // namespace orvessa
