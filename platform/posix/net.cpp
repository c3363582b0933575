// The shared URL loader over libcurl: one background thread ("url loader") drives
// every transfer and runs the completions, and sleeps while none is in flight.
// Requests are real HTTPS with verification on; the backend that hosts the loader
// decides where host names lead (loopback, or nowhere).
#include <arpa/inet.h>
#include <curl/curl.h>
#include <linux/tcp.h>  // tcp_info with the bytes received, which glibc's header lacks
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net.h"
#include "platform/posix/ascii.h"
#include "platform/posix/loader.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kMaxRedirects = 16;
// Where a host without a route leads: an address the socket guard below never
// connects to (TEST-NET-1), so that no name is looked up for it.
constexpr const char* kNowhere = "::192.0.2.1:";

// A request as the loader thread receives it, with what it takes from the world
// when it starts.
struct Request {
  std::uint64_t id;
  std::string url;
  std::vector<std::string> connectTo;
  std::string caFile;
  double timeout;
};

// The loader's state. `live` holds the completion of every request that has not
// finished; a request whose entry is gone (dropped by the backend: the program ended,
// the world was reset) is dropped without its completion.
struct Net {
  std::mutex m;
  std::condition_variable cv;
  std::map<std::string, int> routes;
  std::string caFile;
  double timeout = net::Session::kTimeout;
  std::function<void()> requestStarted;
  std::uint64_t nextId = 1;
  std::map<std::uint64_t, net::Completion> live;
  std::deque<Request> incoming;
  int runningCompletions = 0;
  bool workerStarted = false;
};

Net& state() {
  static Net instance;
  return instance;
}

// Only loopback addresses get a socket: the last guard that nothing leaves the machine.
curl_socket_t openLoopbackOnly(curl_sockaddr* address) {
  bool loopback = false;
  if (address->family == AF_INET && address->addrlen >= sizeof(sockaddr_in)) {
    sockaddr_in in;
    std::memcpy(&in, &address->addr, sizeof in);
    loopback = (ntohl(in.sin_addr.s_addr) >> 24) == 127;
  } else if (address->family == AF_INET6 && address->addrlen >= sizeof(sockaddr_in6)) {
    sockaddr_in6 in6;
    std::memcpy(&in6, &address->addr, sizeof in6);
    loopback = IN6_IS_ADDR_LOOPBACK(&in6.sin6_addr);
  }
  if (!loopback) return CURL_SOCKET_BAD;
  return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// One transfer on the loader thread.
struct Transfer {
  std::uint64_t id = 0;
  CURL* easy = nullptr;
  curl_slist* connectTo = nullptr;
  std::string body;
  bool tooLarge = false;
  Clock::time_point lastActivity;
  Clock::duration timeout{};
  // The sockets it opened, each known by its inode (a closed one's number may come
  // back for another socket), with the bytes received and sent on it so far.
  struct Socket {
    curl_socket_t fd;
    ino_t inode;
    std::uint64_t moved;
  };
  std::vector<Socket> sockets;

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(connectTo);
  }

  static std::size_t onBody(char* data, std::size_t, std::size_t n, void* self) {
    auto* t = static_cast<Transfer*>(self);
    t->lastActivity = Clock::now();
    if (t->body.size() + n > net::Session::kMaxBody) {
      t->tooLarge = true;
      return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
  }
  static curl_socket_t onOpenSocket(void* self, curlsocktype, curl_sockaddr* address) {
    const curl_socket_t fd = openLoopbackOnly(address);
    struct stat st {};
    if (fd != CURL_SOCKET_BAD && ::fstat(fd, &st) == 0)
      static_cast<Transfer*>(self)->sockets.push_back({fd, st.st_ino, 0});
    return fd;
  }

  // Any byte that comes or goes counts as activity, whatever it carries (the TLS
  // handshake, a header trickling in, the body), before a whole line or record is there.
  void noteTraffic(Clock::time_point now) {
    std::erase_if(sockets, [&](Socket& s) {
      struct stat st {};
      if (::fstat(s.fd, &st) != 0 || st.st_ino != s.inode) return true;  // closed
      tcp_info info{};
      socklen_t length = sizeof info;
      if (::getsockopt(s.fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
          length < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return false;
      const std::uint64_t moved = info.tcpi_bytes_received + info.tcpi_bytes_acked;
      if (moved != s.moved) lastActivity = now;
      s.moved = moved;
      return false;
    });
  }
};

std::unique_ptr<Transfer> makeTransfer(const Request& r) {
  auto t = std::make_unique<Transfer>();
  t->id = r.id;
  t->lastActivity = Clock::now();
  t->timeout = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(r.timeout, 0.0)));
  t->easy = curl_easy_init();
  if (!t->easy) return nullptr;
  for (const auto& entry : r.connectTo) t->connectTo = curl_slist_append(t->connectTo, entry.c_str());
  t->connectTo = curl_slist_append(t->connectTo, kNowhere);
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!r.caFile.empty()) {
    curl_easy_setopt(e, CURLOPT_CAINFO, r.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
  }
  curl_easy_setopt(e, CURLOPT_CONNECT_TO, t->connectTo);
  curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, Transfer::onOpenSocket);
  curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, t.get());
  curl_easy_setopt(e, CURLOPT_PROXY, "");  // no proxy from the environment
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // Routes and servers change between worlds: nothing of one request serves the next.
  curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_SESSIONID_CACHE, 0L);
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Transfer::onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  return t;
}

// Runs a finished request's completion, unless the request was dropped meanwhile.
void complete(std::uint64_t id, std::optional<std::string> body) {
  Net& st = state();
  net::Completion done;
  {
    std::lock_guard lock(st.m);
    auto it = st.live.find(id);
    if (it == st.live.end()) return;
    done = std::move(it->second);
    st.live.erase(it);
    ++st.runningCompletions;
  }
  try {
    done(std::move(body));
  } catch (...) {
    // A completion that throws has still finished; the loader goes on.
  }
  done = nullptr;  // what it holds goes before anyone is told it has run
  {
    std::lock_guard lock(st.m);
    --st.runningCompletions;
  }
  st.cv.notify_all();
}

class Worker {
 public:
  Worker() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { loop(); });
  }
  // At the process's exit: transfers in flight are abandoned, a running completion
  // finishes first.
  ~Worker() {
    {
      std::lock_guard lock(state().m);
      stopping_ = true;
    }
    wake();
    thread_.join();
    curl_multi_cleanup(multi_);
  }
  void wake() { curl_multi_wakeup(multi_); }

 private:
  void loop() {
    // A peer that closes while TLS writes must give an error here, not end the process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    pthread_setname_np(pthread_self(), "url loader");
    for (;;) {
      std::deque<Request> fresh;
      {
        Net& st = state();
        std::lock_guard lock(st.m);
        if (stopping_) break;
        fresh.swap(st.incoming);
        for (auto it = active_.begin(); it != active_.end();) {
          if (st.live.count(it->second->id)) {
            ++it;
            continue;
          }
          curl_multi_remove_handle(multi_, it->first);
          it = active_.erase(it);
        }
      }
      for (const auto& r : fresh) start(r);
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        const CURLcode result = msg->data.result;
        auto t = take(msg->easy_handle);
        if (!t) continue;
        std::optional<std::string> body;
        if (result == CURLE_OK && !t->tooLarge) body = std::move(t->body);
        const auto id = t->id;
        t.reset();
        complete(id, std::move(body));
      }
      failSilentOnes();
      curl_multi_poll(multi_, nullptr, 0, untilNextTimeout(), nullptr);
    }
    for (auto& [easy, t] : active_) curl_multi_remove_handle(multi_, easy);
    active_.clear();
  }

  void start(const Request& r) {
    auto t = makeTransfer(r);
    if (!t || curl_multi_add_handle(multi_, t->easy) != CURLM_OK) {
      complete(r.id, std::nullopt);
      return;
    }
    CURL* easy = t->easy;
    active_.emplace(easy, std::move(t));
  }

  std::unique_ptr<Transfer> take(CURL* easy) {
    auto it = active_.find(easy);
    if (it == active_.end()) return nullptr;
    auto t = std::move(it->second);
    active_.erase(it);
    curl_multi_remove_handle(multi_, easy);
    return t;
  }

  void failSilentOnes() {
    const auto now = Clock::now();
    std::vector<std::uint64_t> failed;
    for (auto it = active_.begin(); it != active_.end();) {
      it->second->noteTraffic(now);
      if (now - it->second->lastActivity < it->second->timeout) {
        ++it;
        continue;
      }
      failed.push_back(it->second->id);
      curl_multi_remove_handle(multi_, it->first);
      it = active_.erase(it);
    }
    for (auto id : failed) complete(id, std::nullopt);
  }

  // Milliseconds to wait for activity, a new request or a wake-up: at most until
  // the next time-out (curl shortens it for its own timers). With nothing in flight
  // the thread sleeps until a request wakes it.
  int untilNextTimeout() const {
    auto wait = std::chrono::milliseconds(INT_MAX);
    const auto now = Clock::now();
    for (const auto& [easy, t] : active_) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(t->lastActivity + t->timeout - now);
      wait = std::min(wait, std::max(left, std::chrono::milliseconds(0)));
    }
    return static_cast<int>(wait.count());
  }

  CURLM* multi_ = nullptr;
  std::thread thread_;
  bool stopping_ = false;  // guarded by state().m
  std::map<CURL*, std::unique_ptr<Transfer>> active_;
};

Worker& worker() {
  static Worker instance;  // started by the first request, after the run loop exists
  return instance;
}

}  // namespace

namespace {

class Task final : public net::DataTask {
 public:
  Task(std::string url, net::Completion completion) : url_(std::move(url)), completion_(std::move(completion)) {}

  void resume() override {
    if (resumed_) return;
    resumed_ = true;
    Net& st = state();
    std::function<void()> started;
    {
      std::lock_guard lock(st.m);
      Request r{st.nextId++, url_, {}, st.caFile, st.timeout};
      for (const auto& [host, port] : st.routes) r.connectTo.push_back(host + "::127.0.0.1:" + std::to_string(port));
      st.live.emplace(r.id, std::move(completion_));
      st.incoming.push_back(std::move(r));
      st.workerStarted = true;
      started = st.requestStarted;
    }
    worker().wake();
    // The backend may wait here for the answer (the simulated desktop's virtual time does).
    if (started) started();
  }

 private:
  std::string url_;
  net::Completion completion_;
  bool resumed_ = false;
};

class SharedSession final : public net::Session {
 public:
  std::shared_ptr<net::DataTask> dataTask(const net::URL& url, net::Completion completion) override {
    return std::make_shared<Task>(url.text, std::move(completion));
  }
};

}  // namespace

namespace net {

Session& Session::shared() {
  static SharedSession instance;
  return instance;
}

}  // namespace net

namespace posix {

void dropRequests() {
  Net& st = state();
  std::map<std::uint64_t, net::Completion> dropped;  // destroyed here, without the lock
  bool started = false;
  {
    std::unique_lock lock(st.m);
    dropped.swap(st.live);
    st.incoming.clear();
    st.cv.wait(lock, [&] { return st.runningCompletions == 0; });
    started = st.workerStarted;
  }
  if (started) worker().wake();  // so that it lets go of the dropped transfers now
}

void resetLoader() {
  dropRequests();
  Net& st = state();
  std::lock_guard lock(st.m);
  st.routes.clear();
  st.caFile.clear();
  st.timeout = net::Session::kTimeout;
}

void setRequestStarted(std::function<void()> hook) {
  Net& st = state();
  std::lock_guard lock(st.m);
  st.requestStarted = std::move(hook);
}

void routeHost(const std::string& host, int port) {
  Net& st = state();
  std::string name = posix::lowerASCII(host);
  std::lock_guard lock(st.m);
  st.routes[std::move(name)] = port;
}

void setCAFile(const std::string& path) {
  Net& st = state();
  std::lock_guard lock(st.m);
  st.caFile = path;
}

void setLoaderTimeout(double seconds) {
  Net& st = state();
  std::lock_guard lock(st.m);
  st.timeout = seconds;
}

void waitForRequests() {
  Net& st = state();
  std::unique_lock lock(st.m);
  st.cv.wait(lock, [&] { return st.live.empty() && st.runningCompletions == 0; });
}

int requestsInFlight() {
  Net& st = state();
  std::lock_guard lock(st.m);
  return static_cast<int>(st.live.size());
}

}  // namespace posix
