// Registering people with one 100 KB face each on a fake type-3 device from 8
// threads. The fake runs in a child process, so that the CPU of the calling
// threads is the library's own (building the body, escaping, sending, reading the
// reply). Beside it, plain libcurl posts each person's prebuilt body (the bytes
// the library sent for that person) to the same fake in the same way: each thread
// keeps one handle, and so its connection, as each thread's connection object does. Figures: CPU per registration against that
// baseline, and the library's CPU as a share of the wall time per call.
#include "BenchUtil.h"
#include "Base64.h"

#include <curl/curl.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace benchutil;

namespace {

const int kPeople = 400, kThreads = 8, kRuns = 5;

// A JPEG of at most 750 pixels, padded after its end to 100 KB.
std::string FaceOf100Kb(int seed) {
  std::string jpeg = zlfake::MakeJpeg(640, 480, seed);
  if (jpeg.size() < 100 * 1024) jpeg.append(100 * 1024 - jpeg.size(), static_cast<char>(seed & 0x7F));
  return jpeg;
}

struct Totals {
  double cpu = 0, wall = 0, elapsed = 0;
  int failures = 0;
};

// Runs fn(i) for every person from kThreads threads, with CPU and wall per call.
template <class Fn>
Totals Run(Fn fn) {
  std::vector<Totals> per(kThreads);
  const double start = WallNow();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      auto call = fn(t);
      for (int i = t; i < kPeople; i += kThreads) {
        const double w0 = WallNow(), c0 = ThreadCpuNow();
        if (!call(i)) ++per[static_cast<size_t>(t)].failures;
        per[static_cast<size_t>(t)].cpu += ThreadCpuNow() - c0;
        per[static_cast<size_t>(t)].wall += WallNow() - w0;
      }
    });
  }
  for (auto& th : threads) th.join();
  Totals sum;
  sum.elapsed = WallNow() - start;
  for (const Totals& p : per) {
    sum.cpu += p.cpu;
    sum.wall += p.wall;
    sum.failures += p.failures;
  }
  return sum;
}

size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

// One thread's plain libcurl handle, its options set once.
class PlainPost {
 public:
  explicit PlainPost(const std::string& url) {
    m_curl = curl_easy_init();
    m_headers = curl_slist_append(nullptr, "cache-control: no-cache");
    m_headers = curl_slist_append(m_headers, "content-type: application/x-www-form-urlencoded");
    curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
  }
  ~PlainPost() {
    curl_slist_free_all(m_headers);
    curl_easy_cleanup(m_curl);
  }
  PlainPost(const PlainPost&) = delete;
  PlainPost& operator=(const PlainPost&) = delete;
  bool Post(const std::string& body) {
    curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    return curl_easy_perform(m_curl) == CURLE_OK;
  }

 private:
  CURL* m_curl = nullptr;
  curl_slist* m_headers = nullptr;
};

}  // namespace

int main() {
  curl_global_init(CURL_GLOBAL_ALL);
  // Connections stay open from one request to the next, for both sides alike.
  ChildDevice dev(3, [](zlfake::FakeDevice& d) { d.SetKeepAlive(1000000); });
  if (dev.Port() <= 0) {
    std::fprintf(stderr, "cannot start the fake device\n");
    return 1;
  }
  strDeviceConn conn = Conn(3, dev.Port());
  strHostLink link;

  // The people and their faces are made before the clock starts.
  std::vector<std::unique_ptr<strUserFaces>> people;
  for (int i = 0; i < kPeople; ++i) {
    strFaceUser u;
    u.strUUID.Format(u"P%06d", i);
    u.strName.Format(u"Person %d", i);
    auto node = std::make_unique<strUserFaces>(&u, 0);
    std::string face = FaceOf100Kb(i);
    node->AddFace(0, CString(), Base64Encode(reinterpret_cast<const BYTE*>(face.data()), static_cast<unsigned>(face.size())));
    people.push_back(std::move(node));
  }

  // The body the library sends for each person, caught by a fake in this process
  // before any clock runs.
  std::vector<std::string> bodies;
  std::string path;
  {
    zlfake::FakeDevice catcher(3);
    if (!catcher.Start()) return 1;
    strDeviceConn c = Conn(3, catcher.Port());
    CFaceCmdParser fc(&c, &link);
    for (const auto& person : people) {
      strLog row;
      fc.DB_RegisterUser(person.get(), 0, CString(), &row, nullptr);
      auto rq = catcher.Requests();
      if (rq.empty()) return 1;
      if (bodies.empty()) std::printf("the library sends %zu request(s) per registration\n", rq.size());
      bodies.push_back(rq.back().body);
      path = rq.back().path;
      catcher.ClearRequests();
    }
    catcher.Stop();
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(dev.Port()) + path;

  std::vector<double> libCpu, libWall, curlCpu, curlWall, rate;
  int failures = 0;
  for (int r = 0; r < kRuns; ++r) {
    const Totals lib = Run([&](int) {
      auto fc = std::make_shared<CFaceCmdParser>(&conn, &link);
      return [fc, &people](int i) {
        strLog row;
        return fc->DB_RegisterUser(people[static_cast<size_t>(i)].get(), 0, CString(), &row, nullptr) == 0;
      };
    });
    const Totals plain = Run([&](int) {
      auto post = std::make_shared<PlainPost>(url);
      return [post, &bodies](int i) { return post->Post(bodies[static_cast<size_t>(i)]); };
    });
    failures += lib.failures + plain.failures;
    if (lib.failures || plain.failures) std::printf("  run %d: %d library and %d plain calls failed\n", r, lib.failures, plain.failures);
    libCpu.push_back(lib.cpu / kPeople);
    libWall.push_back(lib.wall / kPeople);
    curlCpu.push_back(plain.cpu / kPeople);
    curlWall.push_back(plain.wall / kPeople);
    rate.push_back(kPeople / lib.elapsed);
  }

  std::printf("registering %d people with a 100 KB face from %d threads, fake in a child; medians of %d runs (%d failed)\n",
              kPeople, kThreads, kRuns, failures);
  std::printf("  library: %.0f people/s, per call %.3f ms wall, %.3f ms CPU of the calling thread\n", Median(rate),
              Median(libWall) * 1e3, Median(libCpu) * 1e3);
  std::printf("  plain libcurl POST of the prebuilt bodies, one handle a thread: per call %.3f ms wall, %.3f ms CPU\n", Median(curlWall) * 1e3,
              Median(curlCpu) * 1e3);
  Ratio("register_cpu_vs_libcurl_post", Median(libCpu) / Median(curlCpu), 1.5);
  Ratio("register_cpu_share_of_wall", Median(libCpu) / Median(libWall), 0.05);
  curl_global_cleanup();
  return failures == 0 ? 0 : 1;
}
