// A strict reader of JSON texts (RFC 8259) written apart from the library the program
// uses, for the fuzz targets to compare against: every byte counts, nothing ends the
// text early, nesting costs no stack. It keeps only the top-level object's members.
//
// Where the RFC leaves a choice it takes the library's: a leading byte order mark is
// skipped, a number out of the double range is no JSON, and of a key given twice the
// last member counts.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace strict_json {

struct TopLevel {
  bool isObject = false;
  // Each member of the top-level object: its text when the value is a string.
  std::map<std::string, std::optional<std::string>> members;
};

namespace detail {

class Reader {
 public:
  explicit Reader(std::string_view text) : t_(text) {}

  std::optional<TopLevel> read() {
    if (t_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
    TopLevel top;
    std::vector<char> open;  // the containers we are in, '{' or '['
    std::string key;         // the member being read in the top-level object
    bool wantKey = false;
    for (bool first = true;; first = false) {
      blanks();
      if (wantKey) {
        std::string k;
        if (!string(k)) return std::nullopt;
        blanks();
        if (!take(':')) return std::nullopt;
        blanks();
        if (open.size() == 1) key = std::move(k);
        wantKey = false;
      }
      // A value.
      const bool member = open.size() == 1 && open[0] == '{';
      if (take('{') || take('[')) {
        const char c = t_[i_ - 1];
        if (first) top.isObject = c == '{';
        if (member) top.members[key] = std::nullopt;
        open.push_back(c);
        blanks();
        if (take(c == '{' ? '}' : ']')) {
          open.pop_back();
        } else {
          wantKey = c == '{';
          continue;
        }
      } else {
        std::string text;
        const bool isText = at('"');
        if (isText ? !string(text) : !scalar()) return std::nullopt;
        if (member) top.members[key] = isText ? std::optional<std::string>(text) : std::nullopt;
      }
      // After a value: the next one, the end of containers, or the end of the text.
      for (;;) {
        blanks();
        if (open.empty()) return i_ == t_.size() ? std::optional<TopLevel>(top) : std::nullopt;
        if (take(',')) {
          wantKey = open.back() == '{';
          break;
        }
        if (!take(open.back() == '{' ? '}' : ']')) return std::nullopt;
        open.pop_back();
      }
    }
  }

 private:
  bool at(char c) const { return i_ < t_.size() && t_[i_] == c; }
  bool take(char c) {
    if (!at(c)) return false;
    ++i_;
    return true;
  }
  unsigned char byte(std::size_t k) const { return k < t_.size() ? static_cast<unsigned char>(t_[k]) : 0; }
  void blanks() {
    while (at(' ') || at('\t') || at('\n') || at('\r')) ++i_;
  }
  bool word(std::string_view w) {
    if (t_.substr(i_, w.size()) != w) return false;
    i_ += w.size();
    return true;
  }

  bool scalar() { return word("true") || word("false") || word("null") || number(); }

  bool number() {
    const std::size_t start = i_;
    auto digits = [&] {
      const std::size_t from = i_;
      while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
      return i_ > from;
    };
    take('-');
    if (take('0')) {
    } else if (!digits()) {
      return false;
    }
    if (take('.') && !digits()) return false;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    const std::string token(t_.substr(start, i_ - start));
    return std::isfinite(std::strtod(token.c_str(), nullptr));
  }

  static void append(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Four hexadecimal digits after "\u".
  std::optional<std::uint32_t> hex4() {
    if (i_ + 4 > t_.size()) return std::nullopt;
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = t_[i_++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
      else return std::nullopt;
    }
    return v;
  }

  // One well-formed UTF-8 sequence (RFC 3629: no overlong forms, no surrogates,
  // nothing past U+10FFFF), copied.
  bool utf8(std::string& out) {
    const unsigned char lead = byte(i_);
    int extra;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    for (int k = 1; k <= extra; ++k) {
      const unsigned char b = byte(i_ + static_cast<std::size_t>(k));
      if (i_ + static_cast<std::size_t>(k) >= t_.size()) return false;
      if (k == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return false;
    }
    out.append(t_.substr(i_, static_cast<std::size_t>(extra) + 1));
    i_ += static_cast<std::size_t>(extra) + 1;
    return true;
  }

  bool string(std::string& out) {
    if (!take('"')) return false;
    for (;;) {
      if (i_ >= t_.size()) return false;
      const unsigned char c = byte(i_);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        if (!utf8(out)) return false;
        continue;
      }
      ++i_;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (i_ >= t_.size()) return false;
      const char e = t_[i_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          auto unit = hex4();
          if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) return false;
          std::uint32_t cp = *unit;
          if (cp >= 0xD800 && cp <= 0xDBFF) {  // a high surrogate: its low one must follow
            if (!word("\\u")) return false;
            auto second = hex4();
            if (!second || *second < 0xDC00 || *second > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*second - 0xDC00);
          }
          append(out, cp);
          break;
        }
        default: return false;
      }
    }
  }

  std::string_view t_;
  std::size_t i_ = 0;
};

}  // namespace detail

// Nothing when the text is not JSON.
inline std::optional<TopLevel> read(std::string_view text) { return detail::Reader(text).read(); }

}  // namespace strict_json
