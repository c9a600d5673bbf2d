// Base64, digests and the face-image pipeline beside OpenSSL and plain libjpeg.
#include "Base64.h"
#include "FaceImage.h"
#include "Md5.h"
#include "Sha2.h"
#include "UserList.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <tuple>
#include <utility>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#define XMD_H  // INT32 comes from wintypes.h
#include <jpeglib.h>

namespace {

std::vector<std::tuple<std::string, double, double>> g_ratios;  // name, value, target

std::vector<BYTE> RandomBytes(size_t n) {
  std::mt19937_64 rng(12345);
  std::vector<BYTE> v(n);
  for (auto& b : v) b = static_cast<BYTE>(rng());
  return v;
}

const std::vector<BYTE>& Data1M() {
  static const std::vector<BYTE> v = RandomBytes(1 << 20);
  return v;
}
const std::vector<BYTE>& Data16M() {
  static const std::vector<BYTE> v = RandomBytes(16 << 20);
  return v;
}

void BM_Base64Encode_1MB(benchmark::State& state) {
  const auto& d = Data1M();
  std::string out(Base64EncodedLength(d.size()), '\0');
  for (auto _ : state) {
    benchmark::DoNotOptimize(Base64EncodeTo(out.data(), d.data(), d.size()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.size()));
}
BENCHMARK(BM_Base64Encode_1MB);

void BM_Base64Decode_1MB(benchmark::State& state) {
  const auto& d = Data1M();
  std::string text(Base64EncodedLength(d.size()), '\0');
  Base64EncodeTo(text.data(), d.data(), d.size());
  std::vector<BYTE> out(d.size() + 3);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Base64DecodeTo(out.data(), text.data(), text.size()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.size()));
}
BENCHMARK(BM_Base64Decode_1MB);

void BM_Base64EncodeText_1MB(benchmark::State& state) {
  const auto& d = Data1M();
  for (auto _ : state) benchmark::DoNotOptimize(Base64Encode(d.data(), static_cast<unsigned>(d.size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.size()));
}
BENCHMARK(BM_Base64EncodeText_1MB);

void BM_Base64DecodeText_1MB(benchmark::State& state) {
  const auto& d = Data1M();
  const CStringA text = Base64Encode(d.data(), static_cast<unsigned>(d.size()));
  for (auto _ : state) benchmark::DoNotOptimize(Base64Decode(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.size()));
}
BENCHMARK(BM_Base64DecodeText_1MB);

void BM_Md5_16MB(benchmark::State& state) {
  const auto& d = Data16M();
  for (auto _ : state) {
    Md5Context c;
    for (int i = 0; i < 4; ++i) c.state[i] = kMd5Start[i];
    c.count[0] = c.count[1] = 0;
    Md5Update(&c, d.data(), static_cast<unsigned>(d.size()));
    benchmark::DoNotOptimize(c.state[0]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.size()));
}
BENCHMARK(BM_Md5_16MB);

void BM_Md5_OpenSsl_16MB(benchmark::State& state) {
  const auto& d = Data16M();
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  for (auto _ : state) EVP_Digest(d.data(), d.size(), out, &len, EVP_md5(), nullptr);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.size()));
}
BENCHMARK(BM_Md5_OpenSsl_16MB);

void BM_Sha256_16MB(benchmark::State& state) {
  const auto& d = Data16M();
  BYTE out[32];
  for (auto _ : state) {
    Sha2Context c;
    Sha2Begin(256, &c);
    Sha2Hash(d.data(), d.size(), &c);
    Sha2End(out, &c);
    benchmark::DoNotOptimize(out[0]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.size()));
}
BENCHMARK(BM_Sha256_16MB);

void BM_Sha256_OpenSsl_16MB(benchmark::State& state) {
  const auto& d = Data16M();
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  for (auto _ : state) EVP_Digest(d.data(), d.size(), out, &len, EVP_sha256(), nullptr);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.size()));
}
BENCHMARK(BM_Sha256_OpenSsl_16MB);

// ---- face-image pipeline -------------------------------------------------

const int kLimit = 358400;

struct Photo {
  std::string path;
  std::vector<BYTE> jpeg;
};
Photo g_smooth, g_detailed;

// A 4000 x 3000 photo at quality 92. `detail` adds noise to every channel, so that
// the fitted 800 x 600 picture needs the quality loop to come under the limit.
Photo MakePhoto(const char* name, int detail) {
  const int w = 4000, h = 3000;
  std::vector<BYTE> row(static_cast<size_t>(w) * 3);
  std::mt19937 rng(7);
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 92, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    const int y = static_cast<int>(c.next_scanline);
    for (int x = 0; x < w; ++x) {
      const int n = detail ? static_cast<int>(rng() % static_cast<unsigned>(detail)) : 0;
      row[3 * x] = static_cast<BYTE>((x / 7 + y / 5) + rng() % 24 + n);
      row[3 * x + 1] = static_cast<BYTE>(((x / 11) ^ (y / 13)) + n);
      row[3 * x + 2] = static_cast<BYTE>(128 + ((x * y) >> 12) % 100 - n);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Photo p;
  p.jpeg.assign(out, out + size);
  std::free(out);
  const char* tmp = std::getenv("TMPDIR");
  p.path = std::string(tmp && *tmp ? tmp : "/tmp") + "/zlface-bench-" + name + "-" + std::to_string(getpid()) + ".jpg";
  FILE* f = std::fopen(p.path.c_str(), "wb");
  std::fwrite(p.jpeg.data(), 1, p.jpeg.size(), f);
  std::fclose(f);
  return p;
}

void LoadFaceImage(benchmark::State& state, const Photo* photo) {
  const CString path(photo->path.c_str());
  size_t bytes = 0;
  for (auto _ : state) {
    const CStringA text = LoadFaceImageBase64(path, kLimit, 1);
    bytes = static_cast<size_t>(text.GetLength());
    if (text.IsEmpty()) state.SkipWithError("no result");
  }
  state.counters["base64_bytes"] = static_cast<double>(bytes);
}

// ---- the same work in plain libjpeg

struct Pixels {
  int w = 0, h = 0;
  std::vector<BYTE> rgb;
};

Pixels Decode(const BYTE* data, size_t size, unsigned denom) {
  jpeg_decompress_struct d;
  jpeg_error_mgr e;
  d.err = jpeg_std_error(&e);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, data, static_cast<unsigned long>(size));
  jpeg_read_header(&d, TRUE);
  d.scale_num = 1;
  d.scale_denom = denom;
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  Pixels p;
  p.w = static_cast<int>(d.output_width);
  p.h = static_cast<int>(d.output_height);
  p.rgb.resize(static_cast<size_t>(p.w) * p.h * 3);
  while (d.output_scanline < d.output_height) {
    JSAMPROW r = &p.rgb[static_cast<size_t>(d.output_scanline) * p.w * 3];
    jpeg_read_scanlines(&d, &r, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return p;
}

// Bilinear resize (the image layer scales smoothly too).
Pixels Resize(const Pixels& s, int w, int h) {
  Pixels o;
  o.w = w;
  o.h = h;
  o.rgb.resize(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    const float fy = (static_cast<float>(y) + 0.5f) * s.h / h - 0.5f;
    const int y0 = std::max(0, static_cast<int>(fy)), y1 = std::min(s.h - 1, y0 + 1);
    const float wy = std::clamp(fy - static_cast<float>(y0), 0.0f, 1.0f);
    for (int x = 0; x < w; ++x) {
      const float fx = (static_cast<float>(x) + 0.5f) * s.w / w - 0.5f;
      const int x0 = std::max(0, static_cast<int>(fx)), x1 = std::min(s.w - 1, x0 + 1);
      const float wx = std::clamp(fx - static_cast<float>(x0), 0.0f, 1.0f);
      for (int c = 0; c < 3; ++c) {
        auto at = [&](int yy, int xx) { return static_cast<float>(s.rgb[(static_cast<size_t>(yy) * s.w + xx) * 3 + c]); };
        const float v = (at(y0, x0) * (1 - wx) + at(y0, x1) * wx) * (1 - wy) + (at(y1, x0) * (1 - wx) + at(y1, x1) * wx) * wy;
        o.rgb[(static_cast<size_t>(y) * w + x) * 3 + c] = static_cast<BYTE>(v + 0.5f);
      }
    }
  }
  return o;
}

std::vector<BYTE> Encode(const Pixels& p, int quality) {
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(p.w);
  c.image_height = static_cast<JDIMENSION>(p.h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = const_cast<BYTE*>(&p.rgb[static_cast<size_t>(c.next_scanline) * p.w * 3]);
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<BYTE> v(out, out + size);
  std::free(out);
  return v;
}

// The library's steps: decode at the largest 1/2^n scale that stays at least
// 800 x 600, resize to 800, encode at 100; when that is over the limit, decode it
// again and encode at 80, 60, 40, 30, 20, 10 until one fits; Base64.
void LibjpegSameWork(benchmark::State& state, const Photo* photo) {
  int quality = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<BYTE> file = photo->jpeg;  // the library reads the file
    int w = 4000, h = 3000;
    unsigned denom = 8;
    while (denom > 1 && (w / static_cast<int>(denom) < 800 || h / static_cast<int>(denom) < 600)) denom /= 2;
    Pixels scaled = Resize(Decode(file.data(), file.size(), denom), 800, 600);
    std::vector<BYTE> fitted = Encode(scaled, 100);
    quality = 100;
    if (fitted.size() > static_cast<size_t>(kLimit)) {
      Pixels again = Decode(fitted.data(), fitted.size(), 1);
      for (quality = 80; quality > 0; quality -= quality > 40 ? 20 : 10) {
        fitted = Encode(again, quality);
        if (fitted.size() <= static_cast<size_t>(kLimit)) break;
      }
    }
    const CStringA text = Base64Encode(fitted.data(), static_cast<unsigned>(fitted.size()));
    bytes = static_cast<size_t>(text.GetLength());
    benchmark::DoNotOptimize(text.GetString());
  }
  state.counters["quality"] = quality;
  state.counters["base64_bytes"] = static_cast<double>(bytes);
}

BENCHMARK_CAPTURE(LoadFaceImage, smooth, &g_smooth)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LibjpegSameWork, smooth, &g_smooth)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadFaceImage, detailed, &g_detailed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LibjpegSameWork, detailed, &g_detailed)->Unit(benchmark::kMillisecond);

// ---- faces held in a user list

// 10 000 people with one 640 x 480 face each: the heap the list takes against the
// image texts it holds (the faces stay encoded until they are drawn).
void FaceListMemory() {
  std::vector<CStringA> texts;
  for (int i = 0; i < 16; ++i) {
    Pixels p;
    p.w = 640;
    p.h = 480;
    p.rgb.resize(640 * 480 * 3);
    std::mt19937 rng(static_cast<unsigned>(i));
    for (size_t k = 0; k < p.rgb.size(); ++k) p.rgb[k] = static_cast<BYTE>((k / 3 % 640) / 3 + (k / 1920) / 2 + rng() % 16);
    std::vector<BYTE> jpeg = Encode(p, 90);
    texts.push_back(Base64Encode(jpeg.data(), static_cast<unsigned>(jpeg.size())));
  }
  const int kPeople = 10000;
  malloc_trim(0);
  const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
  double held = 0, jpegBytes = 0;
  UserFacesList list;
  std::vector<double> perFace;
  for (int i = 0; i < kPeople; ++i) {
    strFaceUser u;
    u.strUUID.Format(u"%08d-0000-4000-8000-%012d", i, i);
    u.strName.Format(u"Person number %d", i);
    strUserFaces* node = FindOrAddUser(&list, &u, 1);
    const CStringA text(texts[static_cast<size_t>(i) % texts.size()].GetString());  // a text of its own, as read
    const double t0 = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    node->AddFace(1, CString(), text);
    perFace.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() - t0);
    held += text.GetLength();
    jpegBytes += text.GetLength() * 3.0 / 4.0;
  }
  const size_t after = mallinfo2().uordblks + mallinfo2().hblkhd;
  std::sort(perFace.begin(), perFace.end());
  const double grown = static_cast<double>(after - before);
  std::printf("\n10 000 people, one 640 x 480 face each: image texts %.1f MB (JPEG %.1f MB), list heap %.1f MB, "
              "AddFace median %.1f us\n",
              held / 1e6, jpegBytes / 1e6, grown / 1e6, perFace[perFace.size() / 2] * 1e6);
  // Drawing a page of thumbnails decodes only those, at thumbnail size.
  auto it = list.begin();
  const double t0 = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  for (int i = 0; i < 100; ++i, ++it) (*it)->faces.front()->GetThumbnail(96, 96);
  const double t1 = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  for (auto jt = list.begin(); jt != it; ++jt) (*jt)->DropImages();
  std::printf("  100 thumbnails of 96 x 96: %.2f ms each\n", (t1 - t0) * 10);
  g_ratios.emplace_back("face_list_heap_vs_image_text", grown / held, 1.2);
  ClearUserList(&list);
}

// Keeps each run's time per iteration, for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred)
        times[r.benchmark_name()] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    for (const Run& r : runs) {
      const auto x = r.counters.find("x_plain");
      if (r.run_type == Run::RT_Iteration && !r.error_occurred && x != r.counters.end())
        plain[r.benchmark_name()] = x->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;  // seconds per iteration
  std::map<std::string, double> plain;  // x_plain counters: time over the same plain file I/O
};

}  // namespace

int main(int argc, char** argv) {
  // OpenSSL's generic code path: without SSSE3, AVX, AVX2, BMI2 and the SHA
  // extensions. libcrypto reads the mask when it is loaded, so the process
  // starts again with it set.
  if (!std::getenv("OPENSSL_ia32cap")) {
    ::setenv("OPENSSL_ia32cap", "~0x1000020000000000:~0x20000120", 1);
    ::execv("/proc/self/exe", argv);
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  g_smooth = MakePhoto("smooth", 0);
  g_detailed = MakePhoto("detailed", 90);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.times;
  auto mbps = [&](const char* name, double mb) { return t.count(name) ? mb / t[name] : 0.0; };
  auto ratio = [&](const char* a, const char* b) { return t.count(a) && t.count(b) ? t[a] / t[b] : 0.0; };
  std::printf("\nBase64 encode: %.0f MB/s (target >= 500)\n", mbps("BM_Base64Encode_1MB", 1.048576));
  std::printf("Base64 decode: %.0f MB/s (target >= 500)\n", mbps("BM_Base64Decode_1MB", 1.048576));
  FaceListMemory();
  // Throughput targets as ratios too: 500 MB/s over the speed reached.
  const double enc = mbps("BM_Base64Encode_1MB", 1.048576), dec = mbps("BM_Base64Decode_1MB", 1.048576);
  std::printf("\n");
  if (enc > 0) std::printf("ratio base64_encode_500mbps_vs_speed %.3f target 1.000\n", 500.0 / enc);
  if (dec > 0) std::printf("ratio base64_decode_500mbps_vs_speed %.3f target 1.000\n", 500.0 / dec);
  std::printf("ratio md5_vs_openssl %.3f target 2.000\n", ratio("BM_Md5_16MB", "BM_Md5_OpenSsl_16MB"));
  std::printf("ratio sha256_vs_openssl %.3f target 2.000\n", ratio("BM_Sha256_16MB", "BM_Sha256_OpenSsl_16MB"));
  std::printf("ratio face_pipeline_smooth_vs_libjpeg %.3f target 2.000\n",
              ratio("LoadFaceImage/smooth", "LibjpegSameWork/smooth"));
  std::printf("ratio face_pipeline_detailed_vs_libjpeg %.3f target 2.000\n",
              ratio("LoadFaceImage/detailed", "LibjpegSameWork/detailed"));
  for (const auto& [bench, name] : {std::pair<const char*, const char*>{"BM_GroupFileSave1000", "group_file_save_1000_vs_plain_write"},
                                    {"BM_GroupFileLoad1000", "group_file_load_1000_vs_plain_read"}})
    if (reporter.plain.count(bench)) std::printf("ratio %s %.3f target 2.000\n", name, reporter.plain[bench]);
  for (const auto& [name, value, target] : g_ratios)
    std::printf("ratio %s %.3f target %.3f\n", name.c_str(), value, target);
  std::remove(g_smooth.path.c_str());
  std::remove(g_detailed.path.c_str());
  benchmark::Shutdown();
  return 0;
}
