// Listing 30 000 people from the XML device, 10 per page (3000 requests), fake in a
// child process: the CPU of the calling thread per page against plain libcurl
// posting the same request bytes over one reused connection, and pages per second.
// Both keep their connection open from one page to the next.
#include "BenchUtil.h"

#include <curl/curl.h>

#include <string>
#include <vector>

using namespace benchutil;

namespace {

const int kPeople = 30000, kRuns = 5;

// Fills both the child device and the catcher, so the requests recorded from one fit the list held
// by the other.
void FillPeople(zlfake::FakeDevice& dev) {
  dev.SetKeepAlive(1000000);  // one connection may carry every page
  auto& st = dev.GetStore();
  for (int i = 1; i <= kPeople; ++i) {
    zlfake::Person p;
    p.uuid = std::to_string(i);
    p.name = "Person number " + std::to_string(i);
    st.people.push_back(std::move(p));
  }
}

size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

}  // namespace

int main() {
  curl_global_init(CURL_GLOBAL_ALL);
  ChildDevice dev(10, FillPeople);
  if (dev.Port() <= 0) return 1;

  // The requests the library sends, caught by a fake in this process before any clock runs.
  std::vector<std::string> bodies;
  std::string path, user, password;
  {
    // Has to hold the full list too: the library asks for pages according to what the device
    // reports, and each request body is kept for the replay.
    zlfake::FakeDevice catcher(10);
    FillPeople(catcher);
    if (!catcher.Start()) return 1;
    strDeviceConn c = Conn(10, catcher.Port());
    strHostLink link;
    CFaceCmdParser fc(&c, &link);
    UserFacesList list;
    int count = 0;
    fc.DB_GetUserList(1, &count, &list, nullptr);
    ClearUserList(&list);
    for (const auto& rq : catcher.Requests()) bodies.push_back(rq.body);
    // The number of bodies is also the divisor of each per-page figure below, so it must not be
    // zero.
    if (bodies.empty()) return 1;
    // The replay posts every body to the path of the first request.
    path = catcher.Requests().front().path;
    // The login comes from the catcher but is used on the child as well, which relies on two fakes
    // of the same type expecting the same one.
    user = catcher.User();
    password = catcher.Password();
    catcher.Stop();
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(dev.Port()) + path;

  strDeviceConn conn = Conn(10, dev.Port());
  conn.strUser = CStringA(user.c_str());
  conn.strPassword = CStringA(password.c_str());
  strHostLink link;
  std::vector<double> libCpu, libWall, curlCpu, curlWall;
  size_t listed = 0;
  for (int r = 0; r < kRuns; ++r) {
    {
      CFaceCmdParser fc(&conn, &link);
      UserFacesList list;
      int count = 0;
      // Wall time is read first here and last below, so the CPU span lies within the wall span.
      // The plain run reads its clocks in the same order.
      const double w0 = WallNow(), c0 = ThreadCpuNow();
      fc.DB_GetUserList(1, &count, &list, nullptr);
      // Total over requests: 6 s for 3000 pages would be 2 ms a page.
      libCpu.push_back((ThreadCpuNow() - c0) / static_cast<double>(bodies.size()));
      libWall.push_back((WallNow() - w0) / static_cast<double>(bodies.size()));
      listed = list.size();
      ClearUserList(&list);
    }
    {
      // One handle serves all pages of a run and keeps its connection between posts. It is new in
      // each run, so the first post connects within the timed span.
      CURL* curl = curl_easy_init();
      curl_slist* headers = curl_slist_append(nullptr, "cache-control: no-cache");
      headers = curl_slist_append(headers, "content-type: application/xml");
      const std::string userpwd = user + ":" + password;
      curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
      curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
      // The option is read as a long through variadic arguments, hence the cast. With Basic alone,
      // libcurl sends the login with the first request, without waiting for a challenge.
      curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
      curl_easy_setopt(curl, CURLOPT_USERPWD, userpwd.c_str());
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
      curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
      const double w0 = WallNow(), c0 = ThreadCpuNow();
      for (const std::string& b : bodies) {
        // libcurl keeps only the pointer, so the body must outlive the call; it stays in bodies
        // throughout. The explicit size saves libcurl from measuring the text.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, b.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(b.size()));
        curl_easy_perform(curl);
      }
      curlCpu.push_back((ThreadCpuNow() - c0) / static_cast<double>(bodies.size()));
      curlWall.push_back((WallNow() - w0) / static_cast<double>(bodies.size()));
      // The header list is not copied by the handle either, so it is freed only after the last
      // post.
      curl_slist_free_all(headers);
      curl_easy_cleanup(curl);
    }
  }
  std::printf("XML device, %d people in %zu requests (%zu listed), fake in a child; medians of %d runs\n", kPeople,
              bodies.size(), listed, kRuns);
  // The rate is the inverse of the median wall time: 0.5 ms a page prints as 2000 pages/s.
  std::printf("  library: %.0f pages/s, per page %.3f ms wall, %.3f ms CPU\n", 1 / Median(libWall),
              Median(libWall) * 1e3, Median(libCpu) * 1e3);
  std::printf("  plain libcurl, one reused connection: %.0f pages/s, per page %.3f ms wall, %.3f ms CPU\n",
              1 / Median(curlWall), Median(curlWall) * 1e3, Median(curlCpu) * 1e3);
  Ratio("xml_paging_cpu_vs_libcurl_reuse", Median(libCpu) / Median(curlCpu), 1.2);
  curl_global_cleanup();
  return 0;
}
