// A line of text built in a buffer of its own, for the lines written once per touch
// report: building one allocates nothing.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <system_error>

namespace orvessa {

class FixedLine {
 public:
  // Above any line the decoders write, and room for a whole number as large as a
  // double gets (309 digits). A piece that would go past the end is left out, and
  // every piece after it.
  static constexpr std::size_t kCapacity = 512;

  FixedLine& text(std::string_view s) {
    if (full_ || s.size() > kCapacity - length_) return cut();
    std::memcpy(buffer_ + length_, s.data(), s.size());
    length_ += s.size();
    return *this;
  }

  template <std::integral T>
  FixedLine& integer(T value) {
    return put(std::to_chars(buffer_ + length_, buffer_ + kCapacity, value));
  }

  // As printf's "%.0f" writes it: the nearest whole number, an exact half to the even
  // one, with "-" before a negative (and negative zero), "inf" and "nan" spelled so.
  FixedLine& whole(double value) {
    return put(std::to_chars(buffer_ + length_, buffer_ + kCapacity, value, std::chars_format::fixed, 0));
  }

  std::string_view view() const { return {buffer_, length_}; }

 private:
  FixedLine& put(std::to_chars_result result) {
    if (full_ || result.ec != std::errc{}) return cut();
    length_ = static_cast<std::size_t>(result.ptr - buffer_);
    return *this;
  }
  FixedLine& cut() {
    full_ = true;
    return *this;
  }

  char buffer_[kCapacity];
  std::size_t length_ = 0;
  bool full_ = false;
};

}  // namespace orvessa
