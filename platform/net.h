// URL parsing and the shared URL loader: a data task fetches one address and hands
// its body, or nothing, to a completion on the loader's own thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace net {

// An absolute URL (RFC 3986: a scheme, then the rest), kept as written.
struct URL {
  std::string text;    // as written
  std::string scheme;  // lower-case
  std::string host;    // lower-case, without the brackets of an IPv6 literal; empty when there is none
};

// Nothing when the text is not an absolute URL: no scheme, a character that a URL
// cannot hold (blanks and controls among them), a broken percent escape, a bad port,
// or a web address (http, https) without a host.
std::optional<URL> makeURL(std::string_view text);

// The body of the reply whatever its status, or nothing after a transport or TLS
// failure, a time-out or a body larger than the loader takes.
using Completion = std::function<void(std::optional<std::string> body)>;

class DataTask {
 public:
  virtual ~DataTask() = default;
  // Starts the request and returns at once; the loader keeps the task until its
  // completion has run. A second call does nothing.
  virtual void resume() = 0;
};

// The loader's defaults: only https addresses are fetched, with certificates and host
// names always verified; a request fails when it stays silent for 60 s; redirects are
// followed to https addresses only (16 at most); a body of more than kMaxBody bytes
// is no body.
class Session {
 public:
  static constexpr std::size_t kMaxBody = 4u << 20;  // bytes: 4 MiB
  static constexpr double kTimeout = 60.0;            // seconds without a byte coming or going

  virtual ~Session() = default;
  static Session& shared();
  // The completion runs on the loader's thread, once.
  virtual std::shared_ptr<DataTask> dataTask(const URL& url, Completion completion) = 0;
};

}  // namespace net
