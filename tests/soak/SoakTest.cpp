// Soak of the windowless API: threads adding, updating and removing people through
// ZLFace_Enroll_Input against fake devices on 127.0.0.1 that stall past the time-out,
// drop connections, answer HTTP 500, truncate bodies, answer non-JSON or a wrong
// "command". Bounded by ZLFACE_SOAK_SECONDS (and a call count); leaks and races
// show under the ASan and TSan builds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "FakeDevice.h"
#include "HostDevice.h"
#include "JpegAdapter.h"
#include "JsonParser.h"
#include "TestEnv.h"
#include "ZLFaceCmd.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kThreads = 8;
constexpr int kConnectSeconds = 1;
constexpr int kTotalSeconds = 2;      // per request
constexpr int kStallMs = 3000;        // past the time-out
constexpr int kMaxCallsPerThread = 5000;

int SoakSeconds() {
  const char* s = std::getenv("ZLFACE_SOAK_SECONDS");
  int n = s ? std::atoi(s) : 0;
  return n > 0 ? n : 20;
}

std::string SmallJpeg() {
  std::vector<BYTE> pixels(32 * 32 * 3, 0x80);
  std::vector<BYTE> out(16384);
  int n = JpegEncodeToMemory(pixels.data(), out.data(), static_cast<int>(out.size()), 32, 32, 0, 90, 0, 0);
  return std::string(reinterpret_cast<const char*>(out.data()), n > 0 ? static_cast<size_t>(n) : 0);
}

void SetText(WCHAR (&field)[260], const std::string& s) {
  std::memset(field, 0, sizeof field);
  for (size_t i = 0; i < s.size() && i < 259; ++i) field[i] = static_cast<WCHAR>(s[i]);
}

std::string Narrow(const WCHAR* w) {
  std::string s;
  for (; *w; ++w) s.push_back(*w < 0x80 ? static_cast<char>(*w) : '?');
  return s;
}

// How a call's requests fail.
enum class Mode { Healthy, AllFail, FirstFail };

zlfake::Fault RandomFault(std::mt19937& rng) {
  zlfake::Fault f;
  switch (rng() % 6) {
    case 0: f.delayMs = kStallMs; break;
    case 1: f.drop = true; break;
    case 2: f.httpStatus = 500; break;
    case 3: f.truncate = true; break;
    case 4: f.nonJson = true; break;
    default: f.wrongCommand = true; break;
  }
  return f;
}

const char* FaultName(const zlfake::Fault& f) {
  if (f.delayMs) return "stall";
  if (f.drop) return "drop";
  if (f.httpStatus) return "http 500";
  if (f.truncate) return "truncated";
  if (f.nonJson) return "non-JSON";
  return "wrong command";
}

struct Failure {
  std::mutex mu;
  std::vector<std::string> lines;
  void Add(const std::string& s) {
    std::lock_guard<std::mutex> l(mu);
    if (lines.size() < 50) lines.push_back(s);
  }
};

TEST(Soak, EnrollInputAgainstFailingDevices) {
  CJsonParser::SetTimeouts(kConnectSeconds, kTotalSeconds);
  const std::string jpegPath = zltest::TempDir() + "/soak-face.jpg";
  zltest::WriteFile(jpegPath, SmallJpeg());
  const std::u16string jpegPathW(jpegPath.begin(), jpegPath.end());

  // One device per thread, of the JSON families, so each thread knows its device's state.
  static const int kTypes[] = {3, 8, 1, 4};
  std::vector<std::unique_ptr<zlfake::FakeDevice>> devs;
  for (int i = 0; i < kThreads; ++i) {
    devs.push_back(std::make_unique<zlfake::FakeDevice>(kTypes[i % 4]));
    ASSERT_TRUE(devs.back()->Start());
  }

  auto AllRequests = [&] {
    size_t n = 0;
    for (auto& dev : devs) n += dev->RequestCount();
    return n;
  };

  const auto deadline = Clock::now() + std::chrono::seconds(SoakSeconds());
  Failure failures;
  std::atomic<long> calls{0}, successes{0}, refused{0};

  auto worker = [&](int t) {
    zlfake::FakeDevice& dev = *devs[static_cast<size_t>(t)];
    strHostDevice0 d;
    std::memset(&d, 0, sizeof d);
    d.nType = dev.Type();
    std::strcpy(d.szAddress, "127.0.0.1");
    std::strcpy(d.szUser, dev.User().c_str());
    std::strcpy(d.szPassword, dev.Password().c_str());
    d.nPort = dev.Port();
    void* h = ZLFace_Enroll_Connect(0, &d);
    if (!h) {
      failures.Add("thread " + std::to_string(t) + ": no connection");
      return;
    }
    std::mt19937 rng(1234u + static_cast<unsigned>(t));
    auto in = std::make_unique<strEnrollInput>();
    for (int n = 0; n < kMaxCallsPerThread && Clock::now() < deadline; ++n) {
      const std::string uuid = "soak-" + std::to_string(t) + "-" + std::to_string(rng() % 4);
      const int op = static_cast<int>(rng() % 3);  // add, update, remove
      *in = strEnrollInput();
      in->nOperation = op;
      SetText(in->szUUID, uuid);
      SetText(in->szName, "Person " + uuid);
      SetText(in->szOrganization, "Soak");
      in->nGroup = 2;
      if (op == ZLFACE_ENROLL_ADD || rng() % 2) {
        in->nImageCount = 1;
        in->pImagePath[0] = jpegPathW.c_str();
      }

      Mode mode = static_cast<Mode>(rng() % 3);
      zlfake::Fault fault = RandomFault(rng);
      if (mode == Mode::AllFail) dev.SetFault(fault, -1);
      else if (mode == Mode::FirstFail) dev.SetFault(fault, 1);
      else dev.ClearFault();

      const size_t before = dev.RequestCount(), allBefore = AllRequests();
      const auto start = Clock::now();
      const int r = ZLFace_Enroll_Input(h, in.get());
      const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      const size_t requests = dev.RequestCount() - before;
      // Enrollment calls run one at a time across handles: a call may wait for the
      // requests of the other threads' calls.
      const size_t allRequests = AllRequests() - allBefore;
      dev.ClearFault();
      ++calls;
      const std::string what = "thread " + std::to_string(t) + " op " + std::to_string(op) + " " + uuid + " (" +
                               (mode == Mode::Healthy ? "healthy" : FaultName(fault)) +
                               (mode == Mode::FirstFail ? ", first request" : "") + ")";

      // Every request is bounded by the time-out; the call by the sum over the requests
      // made meanwhile (its own and those it waited for) and a margin.
      const long long bound = static_cast<long long>(allRequests + kThreads) * (kTotalSeconds + 1) * 1000 + 5000;
      if (took > bound)
        failures.Add(what + ": took " + std::to_string(took) + " ms for " + std::to_string(requests) + " requests");

      const std::string message = Narrow(in->szResult);
      // A registration or update whose reply is no JSON at all fails with the row's
      // message left empty.
      const bool silentFailure = op != ZLFACE_ENROLL_REMOVE && mode != Mode::Healthy && (fault.nonJson || fault.truncate);
      if (r == 0 && message.empty() && !silentFailure) failures.Add(what + ": failed without a message");
      // The HTTP status is not examined: a 500 with the device's usual reply is its answer.
      if (r != 0 && mode == Mode::AllFail && requests > 0 && !fault.httpStatus)
        failures.Add(what + ": success reported while every request was refused");
      if (r != 0) {
        ++successes;
        const bool present = dev.GetStore().Find(uuid).has_value();
        if (op == ZLFACE_ENROLL_REMOVE ? present : !present)
          failures.Add(what + ": success reported, but the device " + (present ? "still has" : "lacks") +
                       " the person");
      } else if (mode == Mode::AllFail) {
        ++refused;
      }
    }
    ZLFace_Enroll_Disconnect(h);
  };

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(worker, t);
  for (auto& th : threads) th.join();
  for (auto& dev : devs) dev->Stop();

  std::cout << "soak: " << calls << " calls, " << successes << " successes, " << refused
            << " refused as they should be\n";
  for (const auto& l : failures.lines) ADD_FAILURE() << l;
  EXPECT_GT(successes.load(), 0);
}

}  // namespace
