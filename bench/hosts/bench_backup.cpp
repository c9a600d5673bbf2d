// The device list's export of a face database into a backup file and its import from
// one, between two fake type-3 devices holding 10 000 people with one 50 KB face each
// (ZLFACE_BENCH_PEOPLE sets another count), each beside its plain counterpart in the
// same run: a libcurl download of the archive, and a file copy of the archive plus a
// libcurl upload. The fakes run in child processes; the peak memory of this process
// shows that the archive is streamed, not held.
#include "DatabaseJob.h"
#include "DeviceInfo.h"
#include "FakeChild.h"

#include <curl/curl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double PeakMb() {
  struct rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

using benchfake::Child;
using benchfake::StartChild;

std::unique_ptr<CDeviceInfo_Search> Entry(int port) {
  auto e = std::make_unique<CDeviceInfo_Search>();
  e->nDeviceType = 3;
  e->strAddress = "127.0.0.1";
  e->nPort = port;
  e->strUser = "admin";
  e->strPassword = "admin";
  e->m_strName = u"bench";
  e->EnsureConnection();
  e->m_nState = DEVICE_STATE_READY;
  return e;
}

double FileMb(const std::string& path) {
  struct stat s{};
  return stat(path.c_str(), &s) == 0 ? static_cast<double>(s.st_size) / 1e6 : 0.0;
}

size_t ToFile(char* p, size_t n, size_t m, void* f) { return std::fwrite(p, n, m, static_cast<FILE*>(f)) * n; }
size_t Discard(char*, size_t n, size_t m, void*) { return n * m; }

bool CurlDownload(const std::string& url, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  CURL* c = curl_easy_init();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &ToFile);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, f);
  const CURLcode rc = curl_easy_perform(c);
  curl_easy_cleanup(c);
  std::fclose(f);
  return rc == CURLE_OK;
}

bool CurlUpload(const std::string& url, const std::string& path) {
  CURL* c = curl_easy_init();
  curl_mime* mime = curl_mime_init(c);
  curl_mimepart* part = curl_mime_addpart(mime);
  curl_mime_name(part, "sendfile");
  curl_mime_filedata(part, path.c_str());
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Discard);
  const CURLcode rc = curl_easy_perform(c);
  curl_mime_free(mime);
  curl_easy_cleanup(c);
  return rc == CURLE_OK;
}

bool CopyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  char piece[10000];
  while (in.read(piece, sizeof piece) || in.gcount() > 0) out.write(piece, in.gcount());
  return static_cast<bool>(out);
}

}  // namespace

int main() {
  const char* env = std::getenv("ZLFACE_BENCH_PEOPLE");
  const int people = env && std::atoi(env) > 0 ? std::atoi(env) : 10000;
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp");
  const std::string backup = dir + "/bench_backup.fdb", plain = dir + "/bench_plain.zip",
                    copy = dir + "/bench_copy.zip";
  curl_global_init(CURL_GLOBAL_ALL);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  CList<CDeviceInfo_Search*, CDeviceInfo_Search*> hosts;
  CDatabaseJob job;
  job.m_pHostList = &hosts;
  job.m_hHostListMutex = mutex;
  job.m_strFilePath = CString(backup.c_str());

  double tExport = 0, tPlainDown = 0, tImport = 0, tPlainUp = 0;
  const double before = PeakMb();
  {
    Child src;
    if (!StartChild(people, src)) return 1;
    auto e = Entry(src.port);
    const std::string base = "http://127.0.0.1:" + std::to_string(src.port) + "/cgibin/ExportFaceDatabase.cgi?";
    // Alternating rounds, best of each, so that neither side pays for a cold cache alone.
    tExport = tPlainDown = 1e9;
    for (int round = 0; round < 2; ++round) {
      // The same bytes by plain curl: the token, then the download.
      CURL* c = curl_easy_init();
      std::string token;
      curl_easy_setopt(c, CURLOPT_URL, (base + "Export=1&username=admin&password=admin").c_str());
      curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, +[](char* p, size_t n, size_t m, void* s) {
        static_cast<std::string*>(s)->append(p, n * m);
        return n * m;
      });
      curl_easy_setopt(c, CURLOPT_WRITEDATA, &token);
      double t0 = Now();
      curl_easy_perform(c);
      curl_easy_cleanup(c);
      if (!CurlDownload(base + "Download=" + token + "&username=admin&password=admin", plain)) return 1;
      tPlainDown = std::min(tPlainDown, Now() - t0);

      int result = -1;
      t0 = Now();
      if (!job.ExportDatabase(e.get(), &result, 0)) {
        std::fprintf(stderr, "export failed: %d\n", result);
        return 1;
      }
      tExport = std::min(tExport, Now() - t0);
    }
  }
  const double afterExport = PeakMb();
  {
    Child dst;
    if (!StartChild(0, dst)) return 1;
    auto e = Entry(dst.port);
    hosts.AddTail(e.get());
    int result = -1;
    double t0 = Now();
    if (!job.ImportDatabase(FALSE, 0, e.get(), &result)) {
      std::fprintf(stderr, "import failed: %d %s\n", result, CStringA(job.m_strImportError).GetString());
      return 1;
    }
    tImport = Now() - t0;
    e->WaitForQueries();
    hosts.RemoveAll();
  }
  {
    Child dst;
    if (!StartChild(0, dst)) return 1;
    double t0 = Now();
    if (!CopyFile(plain, copy) ||
        !CurlUpload("http://127.0.0.1:" + std::to_string(dst.port) +
                        "/cgibin/ImportFaceDatabase.cgi?username=admin&password=admin",
                    copy)) {
      return 1;
    }
    tPlainUp = Now() - t0;
  }
  const double mb = FileMb(plain);
  std::printf("database of %d people, one 50 KB face each: archive %.1f MB, backup file %.1f MB\n", people, mb,
              FileMb(backup));
  std::printf("  export  into the backup file:   %7.1f MB/s   plain curl download:        %7.1f MB/s   ratio %.2f\n",
              mb / tExport, mb / tPlainDown, tExport / tPlainDown);
  std::printf("  import  from the backup file:   %7.1f MB/s   file copy + curl upload:    %7.1f MB/s   ratio %.2f\n",
              mb / tImport, mb / tPlainUp, tImport / tPlainUp);
  std::printf("  peak memory of this process: %.1f MB at start, %.1f MB after the export, %.1f MB after the import\n",
              before, afterExport, PeakMb());
  std::printf("  (target: memory far below the archive size)\n");
  std::printf("ratio backup_export_vs_libcurl %.3f target 1.200\n", tExport / tPlainDown);
  std::printf("ratio backup_import_vs_copy_and_libcurl %.3f target 1.200\n", tImport / tPlainUp);
  std::remove(backup.c_str());
  std::remove(plain.c_str());
  std::remove(copy.c_str());
  CloseHandle(mutex);
  curl_global_cleanup();
  return 0;
}
