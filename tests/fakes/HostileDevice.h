#pragma once
// A hostile device for transport tests: a raw HTTP server on a loopback address
// (127.0.0.1 unless given, e.g. 127.0.0.2 as a "second host") whose answers are
// scripted byte by byte: stall, drip, a huge declared length, an endless chunked
// body, a truncated body, redirects, or any raw bytes.
//
//   zlfake::HostileDevice dev(zlfake::HostileDevice::Stall());
//   dev.Start();
//   ... talk to dev.Address():dev.Port() ...
//   dev.Requests()[0].body
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zlfake {

struct RawRequest {
  std::string method;
  std::string target;   // path and query as sent
  std::string headers;  // the header lines as sent
  std::string body;     // the body (Content-Length or chunked)
  std::string Header(const std::string& name) const;  // case-insensitive, first value
};

class HostileDevice {
 public:
  // One accepted connection, as the behaviour sees it.
  class Conn {
   public:
    // False when the peer is gone or the device stops.
    bool Send(const std::string& bytes);
    // Waits; false when the device stops meanwhile.
    bool Pause(int ms);
    bool Stopping() const;

   private:
    friend class HostileDevice;
    Conn(HostileDevice& dev, int fd) : dev_(dev), fd_(fd) {}
    HostileDevice& dev_;
    int fd_;
  };
  // Answers one request; the connection closes when it returns.
  using Behaviour = std::function<void(Conn&, const RawRequest&)>;

  explicit HostileDevice(Behaviour b, std::string address = "127.0.0.1");
  ~HostileDevice();
  HostileDevice(const HostileDevice&) = delete;
  HostileDevice& operator=(const HostileDevice&) = delete;

  bool Start();
  void Stop();
  int Port() const { return port_; }
  const std::string& Address() const { return address_; }
  void SetBehaviour(Behaviour b);
  std::vector<RawRequest> Requests();
  size_t RequestCount();

  // ---- behaviours
  // A whole answer with the status, content type and body (Content-Length set).
  static Behaviour Answer(int status, const std::string& contentType, const std::string& body,
                          const std::string& extraHeaders = std::string());
  // Reads the request, then sends nothing until the device stops.
  static Behaviour Stall();
  // Headers announcing `declared` bytes (0: none announced, connection close), then
  // one byte of `body` every intervalMs, the body repeated, until the device stops.
  static Behaviour Drip(int intervalMs, long long declared = 0, const std::string& body = "x");
  // Headers announcing `declared` bytes, then silence.
  static Behaviour DeclaredHuge(long long declared, const std::string& contentType = "application/json");
  // A chunked body that never ends, sent as fast as the client takes it.
  static Behaviour EndlessChunked(const std::string& contentType = "application/json");
  // Announces the whole body, sends its first half and closes.
  static Behaviour Truncated(const std::string& body, const std::string& contentType = "application/json");
  // A redirect with the status to the location.
  static Behaviour Redirect(int status, const std::string& location);

 private:
  void AcceptLoop();
  void Serve(int fd);

  Behaviour behaviour_;
  std::string address_;
  int port_ = 0;
  int listenFd_ = -1;
  std::thread acceptThread_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> workers_;
  std::vector<int> clients_;
  std::vector<RawRequest> log_;
};

}  // namespace zlfake
