// Face-database export and import between two fake type-3 devices: a database of
// 10 000 people with one 50 KB face each (ZLFACE_BENCH_PEOPLE sets another count),
// exported with ExportRequest + ExportDownload and imported with ImportDatabase,
// each beside a plain libcurl download / upload of the same archive in the same run.
// The fakes run in child processes so that their memory and CPU stay out of the
// figures.
#include "FakeChild.h"
#include "JsonParser.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The clock is monotonic, so a change of the system time cannot distort a run. Only the difference
// between two calls has a meaning.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

using benchfake::Child;
using benchfake::StartChild;

// Decimal megabytes: a file of 50 000 000 bytes gives 50.0. A path that cannot be read counts as
// 0.0 instead of ending the run.
double FileMb(const std::string& path) {
  struct stat s{};
  return stat(path.c_str(), &s) == 0 ? static_cast<double>(s.st_size) / 1e6 : 0.0;
}

// Creates an empty file and returns its path, or an empty string on failure. mkstemps fills in the
// six X that stand just before the suffix, which is why it needs the suffix length: 8 for
// "_DBT.zip". An unset or empty TMPDIR means /tmp. The caller removes the file.
std::string TempFile(const char* suffix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/XXXXXX" + suffix;
  int fd = mkstemps(t.data(), static_cast<int>(std::strlen(suffix)));
  if (fd < 0) return std::string();
  close(fd);
  return t;
}

// The plain transfers of the baseline.
bool CurlDownload(const std::string& url, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  CURL* c = curl_easy_init();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // With no write callback set, libcurl writes the body to this FILE itself, so the baseline also
  // pays for putting the archive on disk.
  curl_easy_setopt(c, CURLOPT_WRITEDATA, f);
  CURLcode rc = curl_easy_perform(c);
  curl_easy_cleanup(c);
  // Closing flushes the buffered tail, so it has to happen before the caller stops its clock and
  // before the file is uploaded.
  std::fclose(f);
  return rc == CURLE_OK;
}

// Claims the whole block as taken; any other count would make libcurl abort the transfer. Without
// a callback the reply would be printed among the figures.
size_t Discard(char*, size_t n, size_t m, void*) { return n * m; }

bool CurlUpload(const std::string& url, const std::string& path) {
  CURL* c = curl_easy_init();
  curl_mime* mime = curl_mime_init(c);
  curl_mimepart* part = curl_mime_addpart(mime);
  curl_mime_name(part, "sendfile");
  curl_mime_filedata(part, path.c_str());
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Discard);
  CURLcode rc = curl_easy_perform(c);
  // The handle refers to the form during the transfer, so the form is freed only after
  // curl_easy_perform.
  curl_mime_free(mime);
  curl_easy_cleanup(c);
  return rc == CURLE_OK;
}

}  // namespace

int main() {
  const char* env = std::getenv("ZLFACE_BENCH_PEOPLE");
  // Text that is not a number, zero and negative counts all fall back to 10000.
  const int people = env && std::atoi(env) > 0 ? std::atoi(env) : 10000;
  curl_global_init(CURL_GLOBAL_ALL);
  const std::string ours = TempFile("_DBT.zip"), plain = TempFile("_plain.zip");
  if (ours.empty() || plain.empty()) return 1;

  double tExport = 0, tPlainDown = 0, tImport = 0, tPlainUp = 0;
  CStringA reply;
  {
    Child src;
    if (!StartChild(people, src)) {
      std::fprintf(stderr, "fake device did not start\n");
      return 1;
    }
    CJsonParser p;
    p.SetDeviceInfo(3, nullptr);
    double t0 = Now();
    // The reply to this request names the archive: a reply of "x" makes the query "Download=x"
    // below. The clock covers both steps, while the plain run times a download alone.
    if (p.ExportRequest(reply, "127.0.0.1", src.port, "admin", "admin", "Export=1") != 0) return 1;
    CFile f;
    if (!f.Open(CString(ours.c_str()), CFile::modeCreate | CFile::modeWrite)) return 1;
    std::string query = "Download=" + std::string(reply.GetString());
    if (p.ExportDownload(&f, "127.0.0.1", src.port, "admin", "admin", query.c_str()) != 0) return 1;
    // Closed inside the timed span, as CurlDownload does with its own file, and before the import
    // opens the archive by name.
    f.Close();
    tExport = Now() - t0;

    t0 = Now();
    // Repeats the library's query on the same device, so both sides fetch the same export.
    std::string url = "http://127.0.0.1:" + std::to_string(src.port) + "/cgibin/ExportFaceDatabase.cgi?" + query +
                      "&username=admin&password=admin";
    if (!CurlDownload(url, plain)) return 1;
    tPlainDown = Now() - t0;
  }
  {
    Child dst;
    if (!StartChild(0, dst)) return 1;
    CJsonParser p;
    p.SetDeviceInfo(3, nullptr);
    double t0 = Now();
    if (p.ImportDatabase(reply, "127.0.0.1", dst.port, "admin", "admin", ours.c_str(), nullptr) != 0) return 1;
    tImport = Now() - t0;
    // A zero return is not enough here: the device's own reply must also contain import_ok. Find
    // gives a negative number when the text is absent.
    if (reply.Find("import_ok") < 0) {
      std::fprintf(stderr, "import refused: %s\n", reply.GetString());
      return 1;
    }
  }
  {
    // A second empty device, so the plain upload does not meet the people that the library's
    // import has just stored.
    Child dst;
    if (!StartChild(0, dst)) return 1;
    double t0 = Now();
    if (!CurlUpload("http://127.0.0.1:" + std::to_string(dst.port) +
                        "/cgibin/ImportFaceDatabase.cgi?username=admin&password=admin",
                    plain))
      return 1;
    tPlainUp = Now() - t0;
  }
  const double mb = FileMb(ours);
  std::printf("database of %d people, one 50 KB face each: archive %.1f MB (plain copy %.1f MB)\n", people, mb,
              FileMb(plain));
  std::printf("  export  ExportRequest + ExportDownload: %7.1f MB/s   plain curl download: %7.1f MB/s   ratio %.2f\n",
              mb / tExport, mb / tPlainDown, tExport / tPlainDown);
  std::printf("  import  ImportDatabase:                 %7.1f MB/s   plain curl upload:   %7.1f MB/s   ratio %.2f\n",
              mb / tImport, mb / tPlainUp, tImport / tPlainUp);
  // Time over time, so above 1 the library is the slower side: 6 s against 5 s gives 1.200,
  // exactly the target.
  std::printf("ratio transfer_export_vs_libcurl %.3f target 1.200\n", tExport / tPlainDown);
  std::printf("ratio transfer_import_vs_libcurl %.3f target 1.200\n", tImport / tPlainUp);
  std::remove(ours.c_str());
  std::remove(plain.c_str());
  curl_global_cleanup();
  return 0;
}
