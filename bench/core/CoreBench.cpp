// Base64, digests and the face-image pipeline beside OpenSSL and plain libjpeg.
#include "Base64.h"
#include "FaceImage.h"
#include "Md5.h"
#include "Sha2.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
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

std::string g_jpegPath;
std::vector<BYTE> g_jpeg;

void MakePhoto() {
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
      row[3 * x] = static_cast<BYTE>((x / 7 + y / 5) + rng() % 24);
      row[3 * x + 1] = static_cast<BYTE>((x / 11) ^ (y / 13));
      row[3 * x + 2] = static_cast<BYTE>(128 + ((x * y) >> 12) % 100);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  g_jpeg.assign(out, out + size);
  std::free(out);
  const char* tmp = std::getenv("TMPDIR");
  g_jpegPath = std::string(tmp && *tmp ? tmp : "/tmp") + "/zlface-bench-photo.jpg";
  FILE* f = std::fopen(g_jpegPath.c_str(), "wb");
  std::fwrite(g_jpeg.data(), 1, g_jpeg.size(), f);
  std::fclose(f);
}

void BM_FaceImage_LoadFaceImageBase64(benchmark::State& state) {
  const CString path(g_jpegPath.c_str());
  size_t bytes = 0;
  for (auto _ : state) {
    const CStringA text = LoadFaceImageBase64(path, 358400, 1);
    bytes = static_cast<size_t>(text.GetLength());
    if (text.IsEmpty()) state.SkipWithError("no result");
  }
  state.counters["base64_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FaceImage_LoadFaceImageBase64)->Unit(benchmark::kMillisecond);

// What djpeg -scale and cjpeg do with the same photo: a scaled decode to at
// least 800 x 600 and one encode at quality 100, then Base64 as well.
void BM_FaceImage_LibjpegScaleAndEncode(benchmark::State& state) {
  for (auto _ : state) {
    jpeg_decompress_struct d;
    jpeg_error_mgr e;
    d.err = jpeg_std_error(&e);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, g_jpeg.data(), static_cast<unsigned long>(g_jpeg.size()));
    jpeg_read_header(&d, TRUE);
    d.scale_num = 1;
    d.scale_denom = 5;
    jpeg_start_decompress(&d);
    const size_t w = d.output_width, h = d.output_height;
    std::vector<BYTE> pix(w * h * 3);
    while (d.output_scanline < d.output_height) {
      JSAMPROW r = &pix[d.output_scanline * w * 3];
      jpeg_read_scanlines(&d, &r, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);

    jpeg_compress_struct c;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
      JSAMPROW r = &pix[c.next_scanline * w * 3];
      jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    benchmark::DoNotOptimize(Base64Encode(out, static_cast<unsigned>(size)));
    std::free(out);
  }
}
BENCHMARK(BM_FaceImage_LibjpegScaleAndEncode)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration, for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred)
        times[r.benchmark_name()] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;  // seconds per iteration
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
  MakePhoto();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.times;
  auto mbps = [&](const char* name, double mb) { return t.count(name) ? mb / t[name] : 0.0; };
  auto ratio = [&](const char* a, const char* b) { return t.count(a) && t.count(b) ? t[a] / t[b] : 0.0; };
  std::printf("\nBase64 encode: %.0f MB/s (target >= 500)\n", mbps("BM_Base64Encode_1MB", 1.048576));
  std::printf("Base64 decode: %.0f MB/s (target >= 500)\n", mbps("BM_Base64Decode_1MB", 1.048576));
  std::printf("MD5 / OpenSSL: %.2f (target <= 2)\n", ratio("BM_Md5_16MB", "BM_Md5_OpenSsl_16MB"));
  std::printf("SHA-256 / OpenSSL: %.2f (target <= 2)\n", ratio("BM_Sha256_16MB", "BM_Sha256_OpenSsl_16MB"));
  std::printf("LoadFaceImageBase64 / libjpeg scale+encode: %.2f (target <= 2)\n",
              ratio("BM_FaceImage_LoadFaceImageBase64", "BM_FaceImage_LibjpegScaleAndEncode"));
  std::remove(g_jpegPath.c_str());
  benchmark::Shutdown();
  return 0;
}
