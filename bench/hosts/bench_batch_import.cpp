// The batch import tool on a folder of 1000 tagged photos of about 100 KB each
// (ZLFACE_BENCH_PHOTOS sets another count) into an empty fake type-3 device, against
// the same photos loaded with LoadFaceImageBase64 and registered one by one on a
// connection object. Each run gets a fresh fake device in a child process; the
// figure is the ratio of the medians of 5 runs each.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DlgFaceIO.h"
#include "FaceCmdParser.h"
#include "FaceImage.h"
#include "JpegAdapter.h"
#include "FakeChild.h"
#include "PersonLimits.h"
#include "Utf8Text.h"
#include "testing.h"

namespace {

namespace fs = std::filesystem;
namespace zt = zlui::testing;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A photo of about 100 KB: a 440 x 560 JPEG of a gradient with noise.
std::string NoisyJpeg() {
  const int w = 440, h = 560;
  std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3);
  unsigned x = 2463534242u;
  for (size_t i = 0; i < rgb.size(); ++i) {
    x = x * 1664525u + 1013904223u;
    const int px = static_cast<int>(i / 3) % w, py = static_cast<int>(i / 3) / w;
    rgb[i] = static_cast<BYTE>((px * 200 / w + py * 50 / h + (x >> 26)) & 0xFF);
  }
  std::vector<BYTE> out(rgb.size());
  const int n = JpegEncodeToMemory(rgb.data(), out.data(), static_cast<int>(out.size()), w, h, 0, 85, 0, 0);
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n > 0 ? n : 0));
}

std::vector<std::string> MakePhotos(const fs::path& dir, int count, size_t* pBytes) {
  const std::string jpeg = NoisyJpeg();
  *pBytes = jpeg.size();
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) {
    const std::string name = "[N]Person " + std::to_string(i) + "[G]" + std::to_string(i % 2) + ".jpg";
    std::ofstream(dir / name, std::ios::binary) << jpeg;
    names.push_back(name);
  }
  return names;
}

strDeviceConn Conn(int port) {
  strDeviceConn c;
  c.nDeviceType = 3;
  c.strAddress = "127.0.0.1";
  c.strUser = "admin";
  c.strPassword = "admin";
  c.nPort = port;
  return c;
}

// The tool's run from Run() until its results window opens; -1 when it failed.
double BatchRun(const fs::path& dir, int count) {
  benchfake::Child child;
  if (!benchfake::StartChild(0, child)) return -1;
  const std::u16string folder = WideFromUtf8(dir.string()).GetString();
  zt::SetResponder([folder](const zt::Prompt& p, zt::Answer& a) {
    a.result = p.kind == zt::PromptKind::MessageBox && (p.style & MB_TYPEMASK) == MB_YESNO ? IDYES : IDCANCEL;
    if (p.kind == zt::PromptKind::Folder) a.paths = {folder};
    return true;
  });
  CDlgFaceIO tool(CDlgFaceIO::TemplateId());
  tool.m_nMode = FACEIO_MODE_IMAGES;
  tool.m_Conn = Conn(child.port);
  double end = 0;
  size_t rows = 0, ok = 0;
  zt::OnModal([&](HWND h) {
    end = Now();
    for (POSITION pos = tool.m_Logs.GetHeadPosition(); pos;) {
      ++rows;
      ok += tool.m_Logs.GetNext(pos)->nResult == 1;
    }
    ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  if (!tool.Create(CDlgFaceIO::TemplateId(), nullptr)) return -1;
  const double start = Now();
  tool.Run();
  zt::PumpUntil([&] { return tool.m_bCompleted != 0; }, 600000);
  tool.DestroyWindow();
  if (end == 0 || ok != static_cast<size_t>(count)) {
    std::fprintf(stderr, "bench_batch_import: %zu of %zu rows registered\n", ok, rows);
    return -1;
  }
  return end - start;
}

// The same photos: load and register, nothing else.
double PlainRun(const fs::path& dir, const std::vector<std::string>& names) {
  benchfake::Child child;
  if (!benchfake::StartChild(0, child)) return -1;
  const strDeviceConn conn = Conn(child.port);
  strHostLink link;
  CFaceCmdParser parser(&conn, &link);
  int ok = 0;
  const double start = Now();
  for (size_t i = 0; i < names.size(); ++i) {
    const CString path = WideFromUtf8((dir / names[i]).string());
    strFaceUser user;
    user.strUUID = NewPersonUuid();
    user.strName.Format(u"Person %d", static_cast<int>(i + 1));
    user.nGroup = static_cast<int>((i + 1) % 2);
    strUserFaces person(&user, 0);
    person.AddFace(0, CString(), LoadFaceImageBase64(path, FaceFileByteLimit(3), 1));
    strLog log;
    ok += parser.DB_RegisterUser(&person, 1, parser.BuildScheduleJson(&person), &log) == 0;
  }
  const double t = Now() - start;
  return ok == static_cast<int>(names.size()) ? t : -1;
}

}  // namespace

int main() {
  char tmp[] = "/tmp/bench_batch_import-XXXXXX";
  if (!::mkdtemp(tmp)) return 1;
  const fs::path root(tmp);
  ::setenv("ZLFACE_COMMON_APPDATA", tmp, 0);
  ::setenv("ZLFACE_MODULE_DIR", tmp, 0);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const char* env = std::getenv("ZLFACE_BENCH_PHOTOS");
  const int count = env && std::atoi(env) > 0 ? std::atoi(env) : 1000;
  const fs::path dir = root / "photos";
  fs::create_directories(dir);
  size_t bytes = 0;
  const std::vector<std::string> names = MakePhotos(dir, count, &bytes);

  std::vector<double> batch, plain;
  for (int run = 0; run < 5; ++run) {
    // Alternate the order, so that neither side always runs on a warm cache.
    double b = 0, p = 0;
    if (run % 2) {
      p = PlainRun(dir, names);
      b = BatchRun(dir, count);
    } else {
      b = BatchRun(dir, count);
      p = PlainRun(dir, names);
    }
    if (b < 0 || p < 0) {
      std::fprintf(stderr, "bench_batch_import: run %d failed\n", run + 1);
      fs::remove_all(root);
      return 1;
    }
    batch.push_back(b);
    plain.push_back(p);
    std::printf("  run %d: batch tool %7.3f s   load + register alone %7.3f s\n", run + 1, b, p);
  }
  const double mb = Median(batch), mp = Median(plain);
  std::printf("  %d photos of %zu KB: batch tool %.3f s, load + register alone %.3f s (medians of 5)\n", count, bytes / 1024, mb,
              mp);
  std::printf("ratio batch_import %.3f target 1.300\n", mb / mp);
  fs::remove_all(root);
  return 0;
}
