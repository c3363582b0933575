// A small HTTPS server on loopback for the loader's tests, scenarios and benchmarks:
// one thread that serves one connection at a time over libssl, with certificates it
// makes itself when it starts (EC P-256 keys, valid from an hour ago for a day).
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sim/net_control.h"
#include "tests/support/local_server.h"

namespace {

// Runs a real TLS endpoint whose behaviour a test can switch while it runs. The constructor makes
// two certificate authorities for the same host, writes the first one's certificate to a file,
// listens on a port the kernel picks and starts the thread; serve() then passes the host, port and
// file on to the simulated network. Setters change the shared state under a mutex, and the thread
// copies that state once per accepted connection, so a change counts from the next connection on.
// The destructor wakes the thread through a pipe and joins it before it closes anything the thread
// uses.
struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
struct ContextFree {
  void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;
using Context = std::unique_ptr<SSL_CTX, ContextFree>;

// The value is in OpenSSL's configuration syntax, such as "critical,CA:TRUE". If OpenSSL cannot
// build the extension from it, the certificate stays as it was.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Gives the extension code both certificates: "hash" is computed from the subject's public key,
  // and "keyid" is copied from the issuer's own key identifier.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
    // X509_add_ext stores a copy, so the original still has to be freed here; -1 appends at the
    // end.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
}

// A certificate for `key` named `commonName`, signed by the issuer (itself when
// there is none): a CA, or a server certificate for the host `commonName`.
Cert makeCert(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey) {
  // Shared by the whole process, so certificates get different serial numbers even when several
  // servers run; the first server uses 1 to 4 for its two authorities and their two host
  // certificates.
  static std::atomic<long> serial{1};
  Cert cert(X509_new());
  // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                             -1, -1, 0);
  // Without an issuer the certificate signs itself: its own subject becomes the issuer name and
  // its own key signs, so issuerKey may be null.
  const bool ca = issuer == nullptr;
  X509* signer = ca ? cert.get() : issuer;
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  // Must come before the authority identifier: a self-signed certificate is its own issuer, so
  // "keyid" reads what this line has just added. The public key has to be set by now too.
  addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
  if (ca) {
    addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
    addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    // Clients match the host against this name, so it must be the host the client asks for.
    addExtension(cert.get(), signer, NID_subject_alt_name, ("DNS:" + commonName).c_str());
  }
  // Comes last because the signature covers all the fields above; a later change would invalidate
  // it.
  X509_sign(cert.get(), ca ? key : issuerKey, EVP_sha256());
  return cert;
}

// A CA of its own and a server certificate for `host` that it signed.
struct Identity {
  Key caKey, key;
  Cert ca, cert;
  Context context;

  Identity(const std::string& caName, const std::string& host)
      : caKey(EVP_EC_gen("P-256")), key(EVP_EC_gen("P-256")) {
    // The authority comes first: the server certificate needs its name, its key identifier and its
    // private key.
    ca = makeCert(caKey.get(), caName, nullptr, nullptr);
    cert = makeCert(key.get(), host, ca.get(), caKey.get());
    context.reset(SSL_CTX_new(TLS_server_method()));
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    // The context takes its own references to the certificate and the key. The authority's
    // certificate is not loaded, so a client has to know it already, here from caFile.
    SSL_CTX_use_certificate(context.get(), cert.get());
    SSL_CTX_use_PrivateKey(context.get(), key.get());
  }
};

// What happens once a request has been read: an HTTP answer, no answer on a connection kept open,
// a TCP reset, or a redirect to plain HTTP.
enum class Behaviour { reply, silent, closeAbruptly, redirectToHttp };

}  // namespace

namespace sim {

struct LocalServer::Impl {
  // Declared before the two identities, which are built from it; members are initialised in this
  // order.
  std::string host;
  Identity trusted{"Orvessa Test CA", host};
  // Same host but another authority, one that is not written to caFile, so a client that trusts
  // just that file refuses this certificate.
  Identity other{"Another Test CA", host};
  std::string folder, caFile;
  int listenFd = -1, port = 0;
  int wake[2] = {-1, -1};
  std::thread thread;
  std::atomic<int> requests{0};

  std::mutex m;  // guards what follows: the behaviour for the next request
  // Until a test says otherwise, a request gets status 200 with the body "{}".
  Behaviour behaviour = Behaviour::reply;
  std::string body = "{}";
  int status = 200;
  int trickleGapMs = 0;
  bool untrusted = false;

  std::vector<std::pair<SSL*, int>> held;  // silent connections, on the server thread

  explicit Impl(std::string h) : host(std::move(h)) {}

  void run() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // The mask applies to this thread alone. A write to a closed connection then fails with an
    // error, which sendAll handles, instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);  // a client that goes away is an error here
    for (;;) {
      pollfd fds[2] = {{listenFd, POLLIN, 0}, {wake[0], POLLIN, 0}};
      // A poll cut short, by a signal for instance, is simply repeated.
      if (::poll(fds, 2, -1) < 0) continue;
      // Looked at before the listening socket, so a stop request wins over a client that is
      // waiting to connect.
      if (fds[1].revents) break;
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) serve(fd);
    }
    for (auto [ssl, fd] : held) {
      SSL_free(ssl);
      ::close(fd);
    }
    held.clear();
  }

  // Takes over the descriptor: each path ends either in drop(), which closes it, or in `held`,
  // which run() empties when it stops.
  void serve(int fd) {
    // A client that stalls cannot hold the server for long.
    timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    Behaviour now;
    std::string replyBody;
    int replyStatus, gapMs;
    bool otherCA;
    {
      // Copied in one go and then unlocked, so a slow client does not block the test's setters and
      // a reply cannot mix old and new settings.
      std::lock_guard lock(m);
      now = behaviour;
      replyBody = body;
      replyStatus = status;
      gapMs = trickleGapMs;
      otherCA = untrusted;
    }
    SSL* ssl = SSL_new(otherCA ? other.context.get() : trusted.context.get());
    SSL_set_fd(ssl, fd);
    std::string request;
    if (SSL_accept(ssl) == 1) request = readRequest(ssl);
    // A failed handshake, as when the client refuses the certificate, and a request that breaks
    // off both end here, uncounted.
    if (request.empty()) return drop(ssl, fd);
    ++requests;
    switch (now) {
      case Behaviour::silent:
        // Left open and unanswered, so the client waits until it gives up or the server stops.
        // Returning lets the thread serve further connections meanwhile.
        held.emplace_back(ssl, fd);
        return;
      case Behaviour::closeAbruptly: {
        // Lingering for zero seconds makes close() send a reset; the option must be set before
        // drop() closes the socket.
        linger reset{1, 0};  // a reset, not an orderly close
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        return drop(ssl, fd);
      }
      case Behaviour::redirectToHttp:
        sendAll(ssl, "HTTP/1.1 302 Found\r\nLocation: http://" + host + requestPath(request) +
                         "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        break;
      case Behaviour::reply: {
        // Statuses other than 200 share one reason text: 404 gives "HTTP/1.1 404 Status".
        const std::string head = "HTTP/1.1 " + std::to_string(replyStatus) + (replyStatus == 200 ? " OK" : " Status") +
                                 "\r\nContent-Type: application/json\r\nContent-Length: " +
                                 std::to_string(replyBody.size()) + "\r\nConnection: close\r\n\r\n";
        // Sends the head one byte at a time with a pause after each, then the body at once. With a
        // gap of 10 ms, a head of 100 bytes takes at least a second, and other clients wait that
        // long.
        if (gapMs > 0) {
          for (char c : head) {
            sendAll(ssl, std::string(1, c));
            std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
          }
          sendAll(ssl, replyBody);
        } else {
          sendAll(ssl, head + replyBody);
        }
        break;
      }
    }
    // Tells the client that the stream ended on purpose; the silent and abrupt cases return before
    // this.
    SSL_shutdown(ssl);
    drop(ssl, fd);
  }

  // The request's head, up to its blank line (16 KiB at most); empty when it breaks off.
  static std::string readRequest(SSL* ssl) {
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
      const int n = SSL_read(ssl, buf, sizeof buf);
      // Covers a closed connection, an error and the five-second receive limit alike.
      if (n <= 0) return {};
      head.append(buf, static_cast<std::size_t>(n));
    }
    return head;
  }

  // "GET /latest.json HTTP/1.1" gives "/latest.json".
  static std::string requestPath(const std::string& head) {
    const auto start = head.find(' ');
    if (start == std::string::npos) return "/";
    // In the example the spaces are at 3 and 16, so 16 - 3 - 1 = 12 characters are taken from
    // position 4. Without a second space the count becomes huge and substr takes the rest.
    return head.substr(start + 1, head.find(' ', start + 1) - start - 1);
  }

  static void sendAll(SSL* ssl, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
      // SSL_write takes an int length, so large bodies go in pieces of at most 1,048,576 bytes:
      // 2,500,000 bytes need two full pieces and one of 402,848.
      const int n = SSL_write(ssl, bytes.data() + at, static_cast<int>(std::min<std::size_t>(bytes.size() - at, 1 << 20)));
      if (n <= 0) return;  // the client has gone
      at += static_cast<std::size_t>(n);
    }
  }

  static void drop(SSL* ssl, int fd) {
    // SSL_set_fd leaves the descriptor with the caller, so freeing the connection does not close
    // it.
    SSL_free(ssl);
    ::close(fd);
  }
};

LocalServer::LocalServer(std::string host) : impl_(std::make_unique<Impl>(std::move(host))) {
  Impl& s = *impl_;
  std::string tmpl = (std::filesystem::temp_directory_path() / "orvessa-server-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the string must be writable. On failure the folder stays
  // empty and the destructor removes nothing.
  if (::mkdtemp(tmpl.data())) s.folder = tmpl;
  s.caFile = s.folder + "/ca.pem";
  if (FILE* f = std::fopen(s.caFile.c_str(), "w")) {
    PEM_write_X509(f, s.trusted.ca.get());
    std::fclose(f);
  }
  s.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, which asks the kernel for a free one; getsockname reads back the one it
  // chose.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(s.listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(s.listenFd, 16);
  ::getsockname(s.listenFd, reinterpret_cast<sockaddr*>(&address), &length);
  s.port = ntohs(address.sin_port);
  // Started last, so the thread finds the socket and port ready. It keeps a reference to the Impl,
  // which the join in the destructor keeps valid.
  if (::pipe2(s.wake, O_CLOEXEC) == 0) s.thread = std::thread([&s] { s.run(); });
}

LocalServer::~LocalServer() {
  Impl& s = *impl_;
  if (s.thread.joinable()) {
    // The byte's value does not matter; its arrival ends the poll.
    const char stop = 1;
    (void)!::write(s.wake[1], &stop, 1);
    // Waits for a connection still being served, so the descriptors below are no longer in use
    // when they are closed.
    s.thread.join();
  }
  for (int fd : {s.listenFd, s.wake[0], s.wake[1]})
    if (fd >= 0) ::close(fd);
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  if (!s.folder.empty()) std::filesystem::remove_all(s.folder, ec);
}

int LocalServer::port() const { return impl_->port; }
const std::string& LocalServer::caFile() const { return impl_->caFile; }

void LocalServer::serve() const {
  routeHost(impl_->host, impl_->port);
  setCAFile(impl_->caFile);
}

// Also ends a silent, abrupt or redirecting phase, but leaves the trickle gap and the choice of
// certificate as they are.
void LocalServer::reply(std::string body, int status) {
  std::lock_guard lock(impl_->m);
  impl_->behaviour = Behaviour::reply;
  impl_->body = std::move(body);
  impl_->status = status;
}

// Matters only while the server replies normally; 0 sends head and body together again.
void LocalServer::trickleHead(int gapMs) {
  std::lock_guard lock(impl_->m);
  impl_->trickleGapMs = gapMs;
}

void LocalServer::silent() {
  std::lock_guard lock(impl_->m);
  impl_->behaviour = Behaviour::silent;
}

void LocalServer::closeAbruptly() {
  std::lock_guard lock(impl_->m);
  impl_->behaviour = Behaviour::closeAbruptly;
}

void LocalServer::redirectToHttp() {
  std::lock_guard lock(impl_->m);
  impl_->behaviour = Behaviour::redirectToHttp;
}

// Independent of the behaviour, and in force until it is called with false.
void LocalServer::untrusted(bool on) {
  std::lock_guard lock(impl_->m);
  impl_->untrusted = on;
}

int LocalServer::requests() const { return impl_->requests; }

}  // namespace sim
