// The hostile device: a raw socket server whose answers are scripted.
#include "HostileDevice.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace zlfake {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string RawRequest::Header(const std::string& name) const {
  const std::string want = Lower(name) + ":";
  size_t at = 0;
  while (at < headers.size()) {
    size_t end = headers.find("\r\n", at);
    if (end == std::string::npos) end = headers.size();
    std::string line = headers.substr(at, end - at);
    if (Lower(line.substr(0, want.size())) == want) {
      std::string v = line.substr(want.size());
      v.erase(0, v.find_first_not_of(" \t"));
      return v;
    }
    at = end + 2;
  }
  return std::string();
}

bool HostileDevice::Conn::Stopping() const { return dev_.stopping_; }

bool HostileDevice::Conn::Send(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    if (dev_.stopping_) return false;
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool HostileDevice::Conn::Pause(int ms) {
  std::unique_lock<std::mutex> l(dev_.mu_);
  dev_.cv_.wait_for(l, std::chrono::milliseconds(ms), [&] { return dev_.stopping_.load(); });
  return !dev_.stopping_;
}

HostileDevice::HostileDevice(Behaviour b, std::string address) : behaviour_(std::move(b)), address_(std::move(address)) {}

HostileDevice::~HostileDevice() { Stop(); }

bool HostileDevice::Start() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return false;
  int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // Loopback only.
  if (::inet_pton(AF_INET, address_.c_str(), &a.sin_addr) != 1 || (ntohl(a.sin_addr.s_addr) >> 24) != 127) {
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  socklen_t len = sizeof a;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listenFd_, 16) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  port_ = ntohs(a.sin_port);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void HostileDevice::Stop() {
  if (listenFd_ < 0) return;
  {
    std::lock_guard<std::mutex> l(mu_);
    stopping_ = true;
    for (int fd : clients_) ::shutdown(fd, SHUT_RDWR);
  }
  cv_.notify_all();
  ::shutdown(listenFd_, SHUT_RDWR);
  if (acceptThread_.joinable()) acceptThread_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> l(mu_);
    workers.swap(workers_);
  }
  for (auto& t : workers) t.join();
  ::close(listenFd_);
  listenFd_ = -1;
}

void HostileDevice::SetBehaviour(Behaviour b) {
  std::lock_guard<std::mutex> l(mu_);
  behaviour_ = std::move(b);
}

std::vector<RawRequest> HostileDevice::Requests() {
  std::lock_guard<std::mutex> l(mu_);
  return log_;
}

size_t HostileDevice::RequestCount() {
  std::lock_guard<std::mutex> l(mu_);
  return log_.size();
}

void HostileDevice::AcceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> l(mu_);
    if (stopping_) {
      ::close(fd);
      break;
    }
    clients_.push_back(fd);
    workers_.emplace_back([this, fd] { Serve(fd); });
  }
}

void HostileDevice::Serve(int fd) {
  std::string in;
  // Reads until `want` bytes are in, the peer closes or the device stops.
  auto fill = [&](size_t want) {
    char buf[65536];
    while (in.size() < want && !stopping_) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return false;
      in.append(buf, static_cast<size_t>(n));
    }
    return in.size() >= want;
  };
  RawRequest rq;
  size_t head = std::string::npos;
  while ((head = in.find("\r\n\r\n")) == std::string::npos && in.size() < (1u << 20))
    if (!fill(in.size() + 1)) break;
  if (head != std::string::npos) {
    const std::string first = in.substr(0, in.find("\r\n"));
    const size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
    if (sp1 != std::string::npos && sp2 > sp1) {
      rq.method = first.substr(0, sp1);
      rq.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
    }
    const size_t linesAt = first.size() + 2;
    rq.headers = linesAt < head ? in.substr(linesAt, head - linesAt) : std::string();
    in.erase(0, head + 4);
    Conn conn(*this, fd);
    if (Lower(rq.Header("Expect")) == "100-continue") conn.Send("HTTP/1.1 100 Continue\r\n\r\n");
    if (Lower(rq.Header("Transfer-Encoding")).find("chunked") != std::string::npos) {
      for (;;) {
        size_t eol;
        while ((eol = in.find("\r\n")) == std::string::npos)
          if (!fill(in.size() + 1)) break;
        if (eol == std::string::npos) break;
        const size_t n = std::strtoul(in.c_str(), nullptr, 16);
        if (!fill(eol + 2 + n + 2)) break;
        rq.body.append(in, eol + 2, n);
        in.erase(0, eol + 2 + n + 2);
        if (n == 0) break;
      }
    } else {
      const size_t n = std::strtoul(rq.Header("Content-Length").c_str(), nullptr, 10);
      fill(n);
      rq.body = in.substr(0, std::min(n, in.size()));
    }
    Behaviour b;
    {
      std::lock_guard<std::mutex> l(mu_);
      log_.push_back(rq);
      b = behaviour_;
    }
    if (b) b(conn, rq);
  }
  std::lock_guard<std::mutex> l(mu_);
  clients_.erase(std::remove(clients_.begin(), clients_.end(), fd), clients_.end());
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

// ---------------------------------------------------------------- behaviours

namespace {

std::string StatusLine(int status) {
  const char* reason = status == 200 ? "OK" : status < 400 ? "Redirect" : "Error";
  return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
}

}  // namespace

HostileDevice::Behaviour HostileDevice::Answer(int status, const std::string& contentType, const std::string& body,
                                               const std::string& extraHeaders) {
  return [=](Conn& c, const RawRequest&) {
    c.Send(StatusLine(status) + "Content-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body);
  };
}

HostileDevice::Behaviour HostileDevice::Stall() {
  return [](Conn& c, const RawRequest&) {
    while (c.Pause(50)) {
    }
  };
}

HostileDevice::Behaviour HostileDevice::Drip(int intervalMs, long long declared, const std::string& body) {
  return [=](Conn& c, const RawRequest&) {
    std::string head = StatusLine(200) + "Content-Type: application/json\r\n";
    if (declared > 0) head += "Content-Length: " + std::to_string(declared) + "\r\n";
    if (!c.Send(head + "Connection: close\r\n\r\n")) return;
    for (size_t i = 0; c.Pause(intervalMs); ++i)
      if (!c.Send(std::string(1, body[i % body.size()]))) return;
  };
}

HostileDevice::Behaviour HostileDevice::DeclaredHuge(long long declared, const std::string& contentType) {
  return [=](Conn& c, const RawRequest&) {
    if (!c.Send(StatusLine(200) + "Content-Type: " + contentType + "\r\nContent-Length: " + std::to_string(declared) +
                "\r\nConnection: close\r\n\r\n"))
      return;
    while (c.Pause(50)) {
    }
  };
}

HostileDevice::Behaviour HostileDevice::EndlessChunked(const std::string& contentType) {
  return [=](Conn& c, const RawRequest&) {
    if (!c.Send(StatusLine(200) + "Content-Type: " + contentType +
                "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"))
      return;
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
    while (c.Send(chunk)) {
    }
  };
}

HostileDevice::Behaviour HostileDevice::Truncated(const std::string& body, const std::string& contentType) {
  return [=](Conn& c, const RawRequest&) {
    c.Send(StatusLine(200) + "Content-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body.substr(0, body.size() / 2));
  };
}

HostileDevice::Behaviour HostileDevice::Redirect(int status, const std::string& location) {
  return [=](Conn& c, const RawRequest&) {
    c.Send(StatusLine(status) + "Location: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  };
}

}  // namespace zlfake
