#pragma once
// Helpers for the image-layer tests: images made in code, encoder lookup, byte access.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gdiplus.h"
#include "shlwapi.h"
#include "windows.h"

namespace gdiptest {

inline std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The CLSID of the encoder with this MIME type; fails the test when there is none.
inline CLSID EncoderClsid(const char16_t* mime) {
  UINT n = 0, size = 0;
  EXPECT_EQ(Gdiplus::GetImageEncodersSize(&n, &size), Gdiplus::Ok);
  std::vector<uint8_t> buf(size);
  auto* info = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buf.data());
  EXPECT_EQ(Gdiplus::GetImageEncoders(n, size, info), Gdiplus::Ok);
  for (UINT i = 0; i < n; ++i) {
    if (std::u16string(info[i].MimeType) == mime) return info[i].Clsid;
  }
  ADD_FAILURE() << "no encoder";
  return CLSID{};
}

// A bitmap whose pixel (x, y) has red = x * 255 / (w - 1), green = y * 255 / (h - 1), blue 64.
inline Gdiplus::Bitmap* Gradient(int w, int h, Gdiplus::PixelFormat f = PixelFormat32bppARGB) {
  auto* b = new Gdiplus::Bitmap(w, h, f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b->SetPixel(x, y, Gdiplus::Color(255, static_cast<BYTE>(x * 255 / (w > 1 ? w - 1 : 1)),
                                       static_cast<BYTE>(y * 255 / (h > 1 ? h - 1 : 1)), 64));
  return b;
}

inline Gdiplus::Bitmap* Solid(int w, int h, Gdiplus::ARGB argb, Gdiplus::PixelFormat f = PixelFormat32bppARGB) {
  auto* b = new Gdiplus::Bitmap(w, h, f);
  Gdiplus::Graphics g(b);
  g.Clear(Gdiplus::Color(argb));
  return b;
}

// The bytes an image encodes to with the given MIME type (and JPEG quality when >= 0).
inline std::vector<uint8_t> Encode(Gdiplus::Image* img, const char16_t* mime, long quality = -1) {
  CLSID clsid = EncoderClsid(mime);
  IStream* s = SHCreateMemStream(nullptr, 0);
  Gdiplus::EncoderParameters params;
  ULONG q = static_cast<ULONG>(quality);
  params.Count = 1;
  params.Parameter[0].Guid = Gdiplus::EncoderQuality;
  params.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
  params.Parameter[0].NumberOfValues = 1;
  params.Parameter[0].Value = &q;
  EXPECT_EQ(img->Save(s, &clsid, quality >= 0 ? &params : nullptr), Gdiplus::Ok);
  STATSTG st;
  s->Stat(&st, STATFLAG_NONAME);
  std::vector<uint8_t> out(st.cbSize.QuadPart);
  LARGE_INTEGER zero{};
  s->Seek(zero, STREAM_SEEK_SET, nullptr);
  ULONG got = 0;
  s->Read(out.data(), static_cast<ULONG>(out.size()), &got);
  s->Release();
  out.resize(got);
  return out;
}

inline Gdiplus::Bitmap* Decode(const std::vector<uint8_t>& bytes) {
  IStream* s = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
  auto* b = new Gdiplus::Bitmap(s);
  s->Release();
  return b;
}

inline Gdiplus::Color Pixel(Gdiplus::Bitmap* b, int x, int y) {
  Gdiplus::Color c;
  EXPECT_EQ(b->GetPixel(x, y, &c), Gdiplus::Ok);
  return c;
}

inline bool Near(Gdiplus::Color a, Gdiplus::Color b, int tol) {
  auto d = [](int u, int v) { return u > v ? u - v : v - u; };
  return d(a.GetA(), b.GetA()) <= tol && d(a.GetR(), b.GetR()) <= tol && d(a.GetG(), b.GetG()) <= tol &&
         d(a.GetB(), b.GetB()) <= tol;
}

}  // namespace gdiptest
