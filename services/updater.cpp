#include "services/updater.h"

#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/state.h"
#include "platform/net.h"
#include "platform/runloop.h"
#include "platform/workspace.h"

namespace orvessa {

const std::string HOME_PAGE = ORVESSA_HOME_PAGE;
std::shared_ptr<Updater> updater;

namespace {

std::function<void(const Updater&)>& resultSink() {
  static std::function<void(const Updater&)> sink;
  return sink;
}

// An optional "+" or "-", then one or more ASCII digits and nothing else, in the
// signed 64-bit range; any other piece reads 0.
std::int64_t pieceValue(std::string_view piece) {
  if (piece.starts_with('+')) {
    piece.remove_prefix(1);
    if (piece.starts_with('-')) return 0;  // a second sign
  }
  std::int64_t value = 0;
  const char* end = piece.data() + piece.size();
  auto [stop, error] = std::from_chars(piece.data(), end, value);
  return error == std::errc() && stop == end ? value : 0;
}

std::vector<std::int64_t> versionNumbers(std::string_view text) {
  std::vector<std::int64_t> numbers;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t dot = text.find('.', start);
    if (dot == std::string_view::npos) dot = text.size();
    if (dot > start) numbers.push_back(pieceValue(text.substr(start, dot - start)));
    start = dot + 1;
  }
  return numbers;
}

}  // namespace

bool verGT(std::string_view a, std::string_view b) {
  const auto x = versionNumbers(a), y = versionNumbers(b);
  for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
    const std::int64_t p = i < x.size() ? x[i] : 0, q = i < y.size() ? y[i] : 0;
    if (p != q) return p > q;
  }
  return false;
}

UpdateFile readUpdateFile(std::string_view body) {
  using nlohmann::json;
  // Only the top level and its members are kept: a deeply nested reply costs no
  // more memory than its depth.
  const json::parser_callback_t topLevelOnly = [](int depth, json::parse_event_t event, json&) {
    return depth == 0 || (depth == 1 && (event == json::parse_event_t::key || event == json::parse_event_t::value));
  };
  UpdateFile file;
  // The parser takes a NUL byte for the end of its input, so that what follows one
  // would go unread; no JSON text holds one.
  if (body.find('\0') != std::string_view::npos) return file;
  const json top = json::parse(body.begin(), body.end(), topLevelOnly, /*allow_exceptions=*/false);
  if (!top.is_object()) return file;
  auto text = [&](const char* key) {
    auto it = top.find(key);
    return it != top.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  file.version = text("version");
  file.url = text("url");
  file.notes = text("notes");
  return file;
}

void Updater::check() {
  status = "checking";
  const auto address = net::makeURL(UPDATE_URL);
  if (!address) {
    status = "failed";
    applied();
    return;
  }
  // The reply is read on the loader's thread; the checker changes on the main queue only.
  net::Session::shared()
      .dataTask(*address,
                [self = shared_from_this()](std::optional<std::string> body) {
                  UpdateFile reply = body ? readUpdateFile(*body) : UpdateFile{};
                  rl::async([self, reply = std::move(reply)] { self->apply(reply); });
                })
      ->resume();
}

void Updater::apply(const UpdateFile& reply) {
  if (!reply.version.empty() && verGT(reply.version, APP_VERSION)) {
    available = true;
    latest = reply.version;
    url = reply.url;
    notes = reply.notes;
    status = "";
  } else {
    available = false;
    status = reply.version.empty() ? "failed" : "uptodate";
  }
  applied();
}

void Updater::openDownload() {
  // The address comes from the network: only a web address is handed to the browser,
  // never a file, a custom scheme or a malformed text.
  auto address = net::makeURL(url.empty() ? HOME_PAGE : url);
  if (!address || (address->scheme != "https" && address->scheme != "http")) address = net::makeURL(HOME_PAGE);
  if (address) ws::openURL(address->text);
}

void Updater::setResultSink(std::function<void(const Updater&)> sink) { resultSink() = std::move(sink); }

void Updater::applied() {
  if (auto& sink = resultSink()) sink(*this);
}

}  // namespace orvessa
