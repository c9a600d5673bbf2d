/*
 * Offers plain value types for geometry and colour next to classes that reach their real data
 * through pointers to types named but not defined here. An Image holds a ZLImageData, which is
 * null when loading or creation failed, and Bitmap adds creation, pixel access and region copies.
 * Graphics draws on an image, a device context or a window, and takes colours from Brush and Pen
 * objects. Constructors cannot return a Status, so callers ask GetLastStatus after making an
 * object. GdiplusStartup hands out a token that goes back to GdiplusShutdown.
 */
#pragma once
// GDI+-shaped image layer: images and bitmaps, codecs, property items and drawing.
// Objects are independent of each other and may be used on any thread, one thread
// per object at a time.
#include "wintypes.h"
#include "objidl.h"

// Named here without a definition, so users of this header can pass the pointers on but cannot
// look inside or depend on the image library behind them.
struct ZLImageData;
struct ZLGraphicsData;

// Stands outside the namespace, so callers write it without a Gdiplus prefix.
typedef ULONG PROPID;

namespace Gdiplus {

// Single precision: whole numbers above 16,777,216 are no longer all exact, which matters for very
// large coordinates.
typedef float REAL;
typedef DWORD ARGB;
// A packed integer rather than an enum, so the size and the flags can be read with shifts and
// masks.
typedef INT PixelFormat;

// Result of nearly every call. Ok is 0, so a plain truth test on a Status is true for failure;
// compare with Ok instead.
enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
  ProfileNotFound = 21
};
typedef Status GpStatus;

// Pixel formats: index | bits << 8 | flags.
#define PixelFormatIndexed 0x00010000
// The flags sit above bit 15, clear of the index in the low byte and the bit count in bits 8 to
// 15. A format can therefore carry several of them at once.
#define PixelFormatGDI 0x00020000
#define PixelFormatAlpha 0x00040000
#define PixelFormatPAlpha 0x00080000
#define PixelFormatExtended 0x00100000
#define PixelFormatCanonical 0x00200000
#define PixelFormatUndefined 0
// The same value as PixelFormatUndefined, read by direction: GetPixelFormat returns 0 when there
// is no image, while Bitmap::Clone takes 0 as "keep the source format".
#define PixelFormatDontCare 0
#define PixelFormat1bppIndexed (1 | (1 << 8) | PixelFormatIndexed | PixelFormatGDI)
#define PixelFormat4bppIndexed (2 | (4 << 8) | PixelFormatIndexed | PixelFormatGDI)
#define PixelFormat8bppIndexed (3 | (8 << 8) | PixelFormatIndexed | PixelFormatGDI)
#define PixelFormat16bppGrayScale (4 | (16 << 8) | PixelFormatExtended)
#define PixelFormat16bppRGB555 (5 | (16 << 8) | PixelFormatGDI)
#define PixelFormat16bppRGB565 (6 | (16 << 8) | PixelFormatGDI)
#define PixelFormat16bppARGB1555 (7 | (16 << 8) | PixelFormatAlpha | PixelFormatGDI)
// Worked through: index 8, 24 << 8 = 0x1800 and the GDI flag 0x20000 add up to 0x21808.
#define PixelFormat24bppRGB (8 | (24 << 8) | PixelFormatGDI)
#define PixelFormat32bppRGB (9 | (32 << 8) | PixelFormatGDI)
#define PixelFormat32bppARGB (10 | (32 << 8) | PixelFormatAlpha | PixelFormatGDI | PixelFormatCanonical)
#define PixelFormat32bppPARGB (11 | (32 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatGDI)
#define PixelFormat48bppRGB (12 | (48 << 8) | PixelFormatExtended)
#define PixelFormat64bppARGB (13 | (64 << 8) | PixelFormatAlpha | PixelFormatCanonical | PixelFormatExtended)
#define PixelFormat64bppPARGB (14 | (64 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatExtended)
// One more than the highest index above, 14, so it can size a table indexed by the low byte of a
// format.
#define PixelFormatMax 15

// Bits per pixel, not bytes. 0x21808 shifted right by 8 is 0x218, and the mask leaves 0x18 = 24.
// The mask is needed to remove the flags above the count.
inline UINT GetPixelFormatSize(PixelFormat f) { return (f >> 8) & 0xff; }
inline BOOL IsIndexedPixelFormat(PixelFormat f) { return (f & PixelFormatIndexed) != 0; }
// True for straight and premultiplied alpha alike, since the premultiplied formats carry both
// flags.
inline BOOL IsAlphaPixelFormat(PixelFormat f) { return (f & PixelFormatAlpha) != 0; }

// Says how the numbers of a rectangle or page are measured. Image::GetBounds reports UnitPixel.
enum Unit {
  UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3,
  UnitInch = 4, UnitDocument = 5, UnitMillimeter = 6
};

// Common base values for the mode enums below, so -1 to 2 mean the same in each of them and the
// specific modes start at 3.
enum QualityMode { QualityModeInvalid = -1, QualityModeDefault = 0, QualityModeLow = 1, QualityModeHigh = 2 };

enum InterpolationMode {
  InterpolationModeInvalid = QualityModeInvalid,
  InterpolationModeDefault = QualityModeDefault,
  InterpolationModeLowQuality = QualityModeLow,
  InterpolationModeHighQuality = QualityModeHigh,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7
};

enum SmoothingMode {
  SmoothingModeInvalid = QualityModeInvalid,
  SmoothingModeDefault = QualityModeDefault,
  SmoothingModeHighSpeed = QualityModeLow,
  SmoothingModeHighQuality = QualityModeHigh,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
  // Same value as SmoothingModeAntiAlias, so the two names cannot both be case labels in one
  // switch.
  SmoothingModeAntiAlias8x4 = SmoothingModeAntiAlias,
  SmoothingModeAntiAlias8x8 = 5
};

enum PixelOffsetMode {
  PixelOffsetModeInvalid = QualityModeInvalid,
  PixelOffsetModeDefault = QualityModeDefault,
  PixelOffsetModeHighSpeed = QualityModeLow,
  PixelOffsetModeHighQuality = QualityModeHigh,
  PixelOffsetModeNone = 3,
  PixelOffsetModeHalf = 4
};

enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };

enum CompositingQuality {
  CompositingQualityInvalid = QualityModeInvalid,
  CompositingQualityDefault = QualityModeDefault,
  CompositingQualityHighSpeed = QualityModeLow,
  CompositingQualityHighQuality = QualityModeHigh,
  CompositingQualityGammaCorrected = 3,
  CompositingQualityAssumeLinear = 4
};

// The values run from 0 to 4 in this order, and inserting a name in the middle would renumber
// those behind it.
enum WrapMode { WrapModeTile = 0, WrapModeTileFlipX, WrapModeTileFlipY, WrapModeTileFlipXY, WrapModeClamp };

enum PenAlignment { PenAlignmentCenter = 0, PenAlignmentInset = 1 };

enum ImageType { ImageTypeUnknown = 0, ImageTypeBitmap = 1, ImageTypeMetafile = 2 };

// Eight different results under sixteen names. The low two bits are the number of clockwise
// quarter turns and bit 2 is a left-to-right mirror applied after the turn. RotateFlip reads the
// bits directly, so the values must not be renumbered.
enum RotateFlipType {
  RotateNoneFlipNone = 0,
  Rotate90FlipNone = 1,
  Rotate180FlipNone = 2,
  Rotate270FlipNone = 3,
  RotateNoneFlipX = 4,
  Rotate90FlipX = 5,
  Rotate180FlipX = 6,
  Rotate270FlipX = 7,
  // A half turn mirrors both axes, and the extra left-to-right mirror cancels the horizontal part.
  // What remains is the top-to-bottom flip.
  RotateNoneFlipY = Rotate180FlipX,
  Rotate90FlipY = Rotate270FlipX,
  Rotate180FlipY = RotateNoneFlipX,
  Rotate270FlipY = Rotate90FlipX,
  // Mirroring both axes is the same as a half turn, so no flip bit is needed.
  RotateNoneFlipXY = Rotate180FlipNone,
  Rotate90FlipXY = Rotate270FlipNone,
  Rotate180FlipXY = RotateNoneFlipNone,
  Rotate270FlipXY = Rotate90FlipNone
};

enum DebugEventLevel { DebugEventLevelFatal, DebugEventLevelWarning };
typedef VOID(WINAPI* DebugEventProc)(DebugEventLevel level, CHAR* message);
// GdiplusStartup stores functions of these two types in its output struct. The WINAPI calling
// convention is part of the type, and a hook must be declared with it.
typedef Status(WINAPI* NotificationHookProc)(ULONG_PTR* token);
typedef VOID(WINAPI* NotificationUnhookProc)(ULONG_PTR token);

// The constructor fills every field, so a default object is ready to pass to GdiplusStartup.
struct GdiplusStartupInput {
  // GdiplusStartup accepts 1 to 3 and answers UnsupportedGdiplusVersion for anything else.
  UINT32 GdiplusVersion;
  DebugEventProc DebugEventCallback;
  // When this is set, GdiplusStartup insists on an output struct and otherwise returns
  // InvalidParameter.
  BOOL SuppressBackgroundThread;
  BOOL SuppressExternalCodecs;
  GdiplusStartupInput(DebugEventProc debugEventCallback = nullptr, BOOL suppressBackgroundThread = FALSE,
                      BOOL suppressExternalCodecs = FALSE)
      : GdiplusVersion(1),
        DebugEventCallback(debugEventCallback),
        SuppressBackgroundThread(suppressBackgroundThread),
        SuppressExternalCodecs(suppressExternalCodecs) {}
};

// Needs no preparation by the caller: GdiplusStartup writes both pointers once the version and
// arguments have passed its checks.
struct GdiplusStartupOutput {
  NotificationHookProc NotificationHook;
  NotificationUnhookProc NotificationUnhook;
};

// ---- Geometry and colour -------------------------------------------------------------

class SizeF;
class PointF;

// Whole-number size without range checks; a subtraction may well give negative sides.
class Size {
 public:
  Size() : Width(0), Height(0) {}
  Size(INT width, INT height) : Width(width), Height(height) {}
  Size operator+(const Size& s) const { return Size(Width + s.Width, Height + s.Height); }
  Size operator-(const Size& s) const { return Size(Width - s.Width, Height - s.Height); }
  BOOL Equals(const Size& s) const { return Width == s.Width && Height == s.Height; }
  // True when both sides are 0. Size(0, 5) is not empty here, although a Rect of that size has an
  // empty area.
  BOOL Empty() const { return Width == 0 && Height == 0; }
  INT Width;
  INT Height;
};

class SizeF {
 public:
  SizeF() : Width(0), Height(0) {}
  SizeF(REAL width, REAL height) : Width(width), Height(height) {}
  SizeF operator+(const SizeF& s) const { return SizeF(Width + s.Width, Height + s.Height); }
  SizeF operator-(const SizeF& s) const { return SizeF(Width - s.Width, Height - s.Height); }
  // Compares exactly, without a tolerance, so two sizes reached by different calculations may
  // differ in the last bit.
  BOOL Equals(const SizeF& s) const { return Width == s.Width && Height == s.Height; }
  BOOL Empty() const { return Width == 0 && Height == 0; }
  REAL Width;
  REAL Height;
};

// Serves both as a position and as a distance, which is why Rect::Offset and Rect::Inflate take it
// too.
class Point {
 public:
  Point() : X(0), Y(0) {}
  Point(INT x, INT y) : X(x), Y(y) {}
  Point operator+(const Point& p) const { return Point(X + p.X, Y + p.Y); }
  Point operator-(const Point& p) const { return Point(X - p.X, Y - p.Y); }
  BOOL Equals(const Point& p) const { return X == p.X && Y == p.Y; }
  INT X;
  INT Y;
};

class PointF {
 public:
  PointF() : X(0), Y(0) {}
  PointF(REAL x, REAL y) : X(x), Y(y) {}
  PointF operator+(const PointF& p) const { return PointF(X + p.X, Y + p.Y); }
  PointF operator-(const PointF& p) const { return PointF(X - p.X, Y - p.Y); }
  BOOL Equals(const PointF& p) const { return X == p.X && Y == p.Y; }
  REAL X;
  REAL Y;
};

// A half-open rectangle: X = 10 with Width = 5 covers 10 to 14, and GetRight gives 15, the first
// column outside. Negative sides are stored as given, and IsEmptyArea treats them as empty.
class Rect {
 public:
  Rect() : X(0), Y(0), Width(0), Height(0) {}
  Rect(INT x, INT y, INT width, INT height) : X(x), Y(y), Width(width), Height(height) {}
  Rect(const Point& location, const Size& size) : X(location.X), Y(location.Y), Width(size.Width), Height(size.Height) {}
  // The copy is made with new and belongs to the caller. The getters below write through their
  // pointers without a null check.
  Rect* Clone() const { return new Rect(X, Y, Width, Height); }
  VOID GetLocation(Point* p) const { p->X = X; p->Y = Y; }
  VOID GetSize(Size* s) const { s->Width = Width; s->Height = Height; }
  VOID GetBounds(Rect* r) const { *r = *this; }
  INT GetLeft() const { return X; }
  INT GetTop() const { return Y; }
  INT GetRight() const { return X + Width; }
  INT GetBottom() const { return Y + Height; }
  BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
  BOOL Equals(const Rect& r) const { return X == r.X && Y == r.Y && Width == r.Width && Height == r.Height; }
  // The left and top edges belong to the rectangle, the right and bottom edges do not.
  // Neighbouring rectangles therefore never both claim the same point.
  BOOL Contains(INT x, INT y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
  BOOL Contains(const Point& p) const { return Contains(p.X, p.Y); }
  BOOL Contains(const Rect& r) const {
    // Both right edges are exclusive, so equality is allowed and a rectangle contains itself.
    return X <= r.X && r.GetRight() <= GetRight() && Y <= r.Y && r.GetBottom() <= GetBottom();
  }
  // Moves every side outwards, so the sides grow by twice the distance: (10, 10, 20, 20) inflated
  // by 5 becomes (5, 5, 30, 30). Negative values shrink it, and may take the sides below zero.
  VOID Inflate(INT dx, INT dy) { X -= dx; Y -= dy; Width += 2 * dx; Height += 2 * dy; }
  VOID Inflate(const Point& p) { Inflate(p.X, p.Y); }
  VOID Offset(INT dx, INT dy) { X += dx; Y += dy; }
  VOID Offset(const Point& p) { Offset(p.X, p.Y); }
  // The same object is both output and input. That works because the static version reads all
  // edges before it assigns c.
  BOOL Intersect(const Rect& r) { return Intersect(*this, *this, r); }
  // Takes the inner edge on each side: (0, 0, 10, 10) and (5, 5, 10, 10) give (5, 5, 5, 5). When
  // nothing overlaps, c is still overwritten, possibly with negative sides, so the return value
  // must be checked before c is used.
  static BOOL Intersect(Rect& c, const Rect& a, const Rect& b) {
    INT right = a.GetRight() < b.GetRight() ? a.GetRight() : b.GetRight();
    INT bottom = a.GetBottom() < b.GetBottom() ? a.GetBottom() : b.GetBottom();
    INT left = a.X > b.X ? a.X : b.X;
    INT top = a.Y > b.Y ? a.Y : b.Y;
    c = Rect(left, top, right - left, bottom - top);
    return !c.IsEmptyArea();
  }
  BOOL IntersectsWith(const Rect& r) const {
    // Strict comparisons: rectangles that merely touch along an edge do not intersect, in line
    // with the half-open edges.
    return GetLeft() < r.GetRight() && GetTop() < r.GetBottom() && GetRight() > r.GetLeft() &&
           GetBottom() > r.GetTop();
  }
  // The smallest rectangle around both. An empty input is not skipped: the union of a default Rect
  // with (10, 10, 5, 5) is (0, 0, 15, 15), because the origin counts.
  static BOOL Union(Rect& c, const Rect& a, const Rect& b) {
    INT right = a.GetRight() > b.GetRight() ? a.GetRight() : b.GetRight();
    INT bottom = a.GetBottom() > b.GetBottom() ? a.GetBottom() : b.GetBottom();
    INT left = a.X < b.X ? a.X : b.X;
    INT top = a.Y < b.Y ? a.Y : b.Y;
    c = Rect(left, top, right - left, bottom - top);
    return !c.IsEmptyArea();
  }
  INT X;
  INT Y;
  INT Width;
  INT Height;
};

// Follows the same half-open rules as Rect. The right and bottom edges are computed by adding on
// each call, so float rounding can shift them slightly.
class RectF {
 public:
  RectF() : X(0), Y(0), Width(0), Height(0) {}
  RectF(REAL x, REAL y, REAL width, REAL height) : X(x), Y(y), Width(width), Height(height) {}
  RectF(const PointF& location, const SizeF& size) : X(location.X), Y(location.Y), Width(size.Width), Height(size.Height) {}
  RectF* Clone() const { return new RectF(X, Y, Width, Height); }
  VOID GetLocation(PointF* p) const { p->X = X; p->Y = Y; }
  VOID GetSize(SizeF* s) const { s->Width = Width; s->Height = Height; }
  VOID GetBounds(RectF* r) const { *r = *this; }
  REAL GetLeft() const { return X; }
  REAL GetTop() const { return Y; }
  REAL GetRight() const { return X + Width; }
  REAL GetBottom() const { return Y + Height; }
  BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
  BOOL Equals(const RectF& r) const { return X == r.X && Y == r.Y && Width == r.Width && Height == r.Height; }
  BOOL Contains(REAL x, REAL y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
  BOOL Contains(const PointF& p) const { return Contains(p.X, p.Y); }
  // Exact comparisons on computed edges: rounding in X + Width can decide the answer when two
  // edges should coincide.
  BOOL Contains(const RectF& r) const {
    return X <= r.X && r.GetRight() <= GetRight() && Y <= r.Y && r.GetBottom() <= GetBottom();
  }
  VOID Inflate(REAL dx, REAL dy) { X -= dx; Y -= dy; Width += 2 * dx; Height += 2 * dy; }
  VOID Offset(REAL dx, REAL dy) { X += dx; Y += dy; }
  BOOL Intersect(const RectF& r) { return Intersect(*this, *this, r); }
  // Like Rect::Intersect, c may be one of the inputs, and it is overwritten even when the result
  // is FALSE.
  static BOOL Intersect(RectF& c, const RectF& a, const RectF& b) {
    REAL right = a.GetRight() < b.GetRight() ? a.GetRight() : b.GetRight();
    REAL bottom = a.GetBottom() < b.GetBottom() ? a.GetBottom() : b.GetBottom();
    REAL left = a.X > b.X ? a.X : b.X;
    REAL top = a.Y > b.Y ? a.Y : b.Y;
    c = RectF(left, top, right - left, bottom - top);
    return !c.IsEmptyArea();
  }
  // A NaN coordinate makes at least one of these comparisons false, so such a rectangle intersects
  // nothing.
  BOOL IntersectsWith(const RectF& r) const {
    return GetLeft() < r.GetRight() && GetTop() < r.GetBottom() && GetRight() > r.GetLeft() &&
           GetBottom() > r.GetTop();
  }
  REAL X;
  REAL Y;
  REAL Width;
  REAL Height;
};

// A colour in one 32-bit value, 0xAARRGGBB, with alpha 255 for opaque. The components are
// straight: Bitmap::SetPixel passes them on without multiplying by alpha first.
class Color {
 public:
  // Opaque black, not transparent; code that wants no colour must say so.
  Color() : Argb(0xFF000000u) {}
  Color(BYTE r, BYTE g, BYTE b) : Argb(MakeARGB(255, r, g, b)) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : Argb(MakeARGB(a, r, g, b)) {}
  // Not explicit, so Color::Red and raw ARGB numbers convert by themselves. A COLORREF is an
  // integer as well but keeps red in the low byte and has no alpha, so it must go through
  // SetFromCOLORREF.
  Color(ARGB argb) : Argb(argb) {}

  // The cast to BYTE cuts off the higher components. From 0x80FF4020 the alpha is 0x80, and the
  // red shift gives 0x80FF, of which 0xFF remains.
  BYTE GetAlpha() const { return static_cast<BYTE>(Argb >> AlphaShift); }
  BYTE GetA() const { return GetAlpha(); }
  BYTE GetRed() const { return static_cast<BYTE>(Argb >> RedShift); }
  BYTE GetR() const { return GetRed(); }
  BYTE GetGreen() const { return static_cast<BYTE>(Argb >> GreenShift); }
  BYTE GetG() const { return GetGreen(); }
  BYTE GetBlue() const { return static_cast<BYTE>(Argb >> BlueShift); }
  BYTE GetB() const { return GetBlue(); }
  ARGB GetValue() const { return Argb; }
  VOID SetValue(ARGB argb) { Argb = argb; }
  // A COLORREF has no alpha, so the result is opaque.
  VOID SetFromCOLORREF(COLORREF rgb) { Argb = MakeARGB(255, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)); }
  // Alpha is lost here; converting there and back turns a half-transparent colour into an opaque
  // one.
  COLORREF ToCOLORREF() const { return RGB(GetRed(), GetGreen(), GetBlue()); }

  static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
    // Each byte is widened to ARGB before the shift. A BYTE would otherwise be promoted to signed
    // int, and 255 << 24 does not fit there.
    return (static_cast<ARGB>(b) << BlueShift) | (static_cast<ARGB>(g) << GreenShift) |
           (static_cast<ARGB>(r) << RedShift) | (static_cast<ARGB>(a) << AlphaShift);
  }

  // The fixed underlying type makes these values unsigned 32-bit numbers that fit the ARGB
  // constructor.
  enum : ARGB {
    Black = 0xFF000000u,
    White = 0xFFFFFFFFu,
    Red = 0xFFFF0000u,
    Lime = 0xFF00FF00u,
    // Half strength green, 0x80 of 0xFF. The full green is Lime.
    Green = 0xFF008000u,
    Blue = 0xFF0000FFu,
    Yellow = 0xFFFFFF00u,
    Gray = 0xFF808080u,
    DarkGray = 0xFFA9A9A9u,
    LightGray = 0xFFD3D3D3u,
    // Alpha 0 over white components: code that ignores alpha will show white, not black.
    Transparent = 0x00FFFFFFu
  };
  // Bit positions used by MakeARGB and the getters; each mask below is 0xFF shifted by the
  // matching number.
  enum { AlphaShift = 24, RedShift = 16, GreenShift = 8, BlueShift = 0 };
  enum : ARGB { AlphaMask = 0xFF000000u, RedMask = 0x00FF0000u, GreenMask = 0x0000FF00u, BlueMask = 0x000000FFu };

 protected:
  ARGB Argb;
};

// ---- Codecs, encoder parameters and property items -----------------------------------

struct ImageCodecInfo {
  // Identifies the codec and is what Image::Save expects. FormatID identifies the image format, as
  // in GetRawFormat; the two must not be swapped.
  CLSID Clsid;
  GUID FormatID;
  const WCHAR* CodecName;
  const WCHAR* DllName;
  const WCHAR* FormatDescription;
  const WCHAR* FilenameExtension;
  const WCHAR* MimeType;
  DWORD Flags;
  DWORD Version;
  // The signatures form SigCount patterns of SigSize bytes each, with SigMask saying which bits to
  // compare.
  DWORD SigCount;
  DWORD SigSize;
  const BYTE* SigPattern;
  const BYTE* SigMask;
};

// Single bits that are combined in ImageCodecInfo::Flags, so test them with & and not with ==.
enum ImageCodecFlags {
  ImageCodecFlagsEncoder = 0x00000001,
  ImageCodecFlagsDecoder = 0x00000002,
  ImageCodecFlagsSupportBitmap = 0x00000004,
  ImageCodecFlagsSupportVector = 0x00000008,
  ImageCodecFlagsSeekableEncode = 0x00000010,
  ImageCodecFlagsBlockingDecode = 0x00000020,
  ImageCodecFlagsBuiltin = 0x00010000,
  ImageCodecFlagsSystem = 0x00020000,
  ImageCodecFlagsUser = 0x00040000
};

// Numbers for EncoderParameter::Type. 1 to 5 and 7 match the PropertyTagType values, but 6 and 8
// are ranges that exist here alone.
enum EncoderParameterValueType {
  EncoderParameterValueTypeByte = 1,
  EncoderParameterValueTypeASCII = 2,
  EncoderParameterValueTypeShort = 3,
  EncoderParameterValueTypeLong = 4,
  EncoderParameterValueTypeRational = 5,
  EncoderParameterValueTypeLongRange = 6,
  EncoderParameterValueTypeUndefined = 7,
  EncoderParameterValueTypeRationalRange = 8
};

struct EncoderParameter {
  GUID Guid;
  // Counts values, not bytes. The byte size behind Value follows from this number together with
  // Type.
  ULONG NumberOfValues;
  ULONG Type;
  VOID* Value;
};

struct EncoderParameters {
  UINT Count;
  // Open-ended array declared with one element. For Count = 3 the caller must allocate the struct
  // plus two more EncoderParameter entries.
  EncoderParameter Parameter[1];
};

// A property as callers see it. In items filled by the getters, value points into the caller's own
// buffer; SetPropertyItem copies the bytes from wherever it points.
struct PropertyItem {
  PROPID id;
  // Length of the value in bytes, not the number of elements.
  ULONG length;
  WORD type;
  VOID* value;
};

#define PropertyTagTypeByte 1
#define PropertyTagTypeASCII 2
#define PropertyTagTypeShort 3
#define PropertyTagTypeLong 4
#define PropertyTagTypeRational 5
#define PropertyTagTypeUndefined 7
#define PropertyTagTypeSLONG 9
#define PropertyTagTypeSRational 10

#define PropertyTagImageWidth 0x0100
#define PropertyTagImageHeight 0x0101
#define PropertyTagEquipMake 0x010F
#define PropertyTagEquipModel 0x0110
#define PropertyTagOrientation 0x0112
#define PropertyTagXResolution 0x011A
#define PropertyTagYResolution 0x011B
#define PropertyTagResolutionUnit 0x0128
#define PropertyTagDateTime 0x0132
#define PropertyTagThumbnailFormat 0x5012
#define PropertyTagThumbnailWidth 0x5013
#define PropertyTagThumbnailHeight 0x5014
#define PropertyTagThumbnailCompressedSize 0x5019
// GetThumbnailImage looks for this property and decodes its bytes as an image of their own, in
// preference to shrinking the full picture.
#define PropertyTagThumbnailData 0x501B
#define PropertyTagThumbnailImageWidth 0x5020
#define PropertyTagThumbnailImageHeight 0x5021
#define PropertyTagThumbnailCompression 0x5023
#define PropertyTagThumbnailOrientation 0x5029
#define PropertyTagThumbnailResolutionX 0x502D
#define PropertyTagThumbnailResolutionY 0x502E
#define PropertyTagThumbnailResolutionUnit 0x5030

// Image formats (GetRawFormat, CImage::Save).
extern const GUID ImageFormatUndefined;
// Raw format of bitmaps made in memory: from a size, a pixel buffer, a bitmap handle, a region
// copy or a thumbnail.
extern const GUID ImageFormatMemoryBMP;
extern const GUID ImageFormatBMP;
extern const GUID ImageFormatJPEG;
extern const GUID ImageFormatPNG;
extern const GUID ImageFormatGIF;
extern const GUID ImageFormatTIFF;
// Encoder parameter categories.
extern const GUID EncoderQuality;
extern const GUID EncoderCompression;
extern const GUID EncoderColorDepth;

// ---- Start-up ------------------------------------------------------------------------

Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
// Takes the token from GdiplusStartup. Sessions are independent, so ending one leaves the others
// open.
VOID WINAPI GdiplusShutdown(ULONG_PTR token);

// The calls come in pairs: the Size call tells the count and the byte size to allocate, and both
// numbers are then passed to the matching Get call.
Status WINAPI GetImageEncodersSize(UINT* numEncoders, UINT* size);
Status WINAPI GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);
Status WINAPI GetImageDecodersSize(UINT* numDecoders, UINT* size);
Status WINAPI GetImageDecoders(UINT numDecoders, UINT size, ImageCodecInfo* decoders);

// ---- Images --------------------------------------------------------------------------

typedef BOOL(CALLBACK* GetThumbnailImageAbort)(VOID* callbackData);
typedef BOOL(CALLBACK* DrawImageAbort)(VOID* callbackData);

// Declared early because Bitmap has a constructor that takes a Graphics pointer and Image names it
// as a friend.
class Graphics;

// Owns its image data for life. A failed constructor still leaves a usable object, in which
// methods check for missing data and report InvalidParameter instead of following a null pointer.
class Image {
 public:
  Image(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
  Image(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
  static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
  static Image* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
  // Virtual because Clone and GetThumbnailImage return Bitmaps through Image pointers, which
  // callers then delete.
  virtual ~Image();
  // A memberwise copy would leave two objects owning the same data, and it would be deleted twice.
  // Clone makes a real copy.
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  virtual Image* Clone();

  // The status of the last call; it reads Ok again afterwards. An image that could not
  // be made keeps reporting the failure.
  Status GetLastStatus() const;

  UINT GetWidth();
  UINT GetHeight();
  REAL GetHorizontalResolution();
  REAL GetVerticalResolution();
  PixelFormat GetPixelFormat();
  // Depends on whether there is image data: ImageTypeBitmap with it, ImageTypeUnknown without.
  ImageType GetType() const;
  Status GetRawFormat(GUID* format);
  Status GetPhysicalDimension(SizeF* size);
  Status GetBounds(RectF* srcRect, Unit* srcUnit);

  Image* GetThumbnailImage(UINT thumbWidth, UINT thumbHeight, GetThumbnailImageAbort callback = nullptr,
                           VOID* callbackData = nullptr);
  Status RotateFlip(RotateFlipType rotateFlipType);

  // Reading properties takes two steps: ask for the count or size, allocate, then fetch. Changing
  // the properties between the steps makes the sizes stale.
  UINT GetPropertyCount();
  Status GetPropertyIdList(UINT numOfProperty, PROPID* list);
  UINT GetPropertyItemSize(PROPID propId);
  Status GetPropertyItem(PROPID propId, UINT propSize, PropertyItem* buffer);
  Status GetPropertySize(UINT* totalBufferSize, UINT* numProperties);
  Status GetAllPropertyItems(UINT totalBufferSize, UINT numProperties, PropertyItem* allItems);
  Status RemovePropertyItem(PROPID propId);
  Status SetPropertyItem(const PropertyItem* item);

  Status Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters* encoderParams = nullptr);
  Status Save(IStream* stream, const CLSID* clsidEncoder, const EncoderParameters* encoderParams = nullptr);

  // The image data; null when the image could not be made. For the layers above.
  ZLImageData* NativeImage() const { return nativeImage; }

 protected:
  // Makes an object without data and without an error. It is protected, so that derived classes
  // and Clone can start from it and then call SetNativeImage or set an error.
  Image();
  Status SetStatus(Status status) const;
  void SetNativeImage(ZLImageData* data);

  // Owned; replaced through SetNativeImage and freed by the destructor. Code that receives it from
  // NativeImage must not delete it.
  ZLImageData* nativeImage;
  // Last failure not yet read. Mutable because GetLastStatus, a const method, resets it.
  mutable Status lastResult;
  // Result of making the object, kept apart from lastResult so that reading the status does not
  // wipe out a load error.
  Status loadStatus;

  friend class Graphics;
};

// An image whose pixels can be created and changed. It adds no fields: everything lives in the
// data held by Image.
class Bitmap : public Image {
 public:
  Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
  Bitmap(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
  Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
  // Over the caller's pixels when scan0 is given (they must outlive the bitmap).
  Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0);
  // Takes the resolution from target, not its pixels or its size. A null target leaves the default
  // resolution.
  Bitmap(INT width, INT height, Graphics* target);
  Bitmap(HBITMAP hbm, HPALETTE hpal);

  static Bitmap* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
  static Bitmap* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
  static Bitmap* FromHBITMAP(HBITMAP hbm, HPALETTE hpal);

  Image* Clone() override;
  // A copy of a region in the given format; null when the region is not inside the image.
  Bitmap* Clone(const Rect& rect, PixelFormat format);
  // Same name as the REAL version below, so a call mixing int and float arguments is ambiguous and
  // does not compile. The REAL version rounds each number and then calls this one.
  Bitmap* Clone(INT x, INT y, INT width, INT height, PixelFormat format);
  Bitmap* Clone(const RectF& rect, PixelFormat format);
  Bitmap* Clone(REAL x, REAL y, REAL width, REAL height, PixelFormat format);

  Status GetPixel(INT x, INT y, Color* color);
  Status SetPixel(INT x, INT y, const Color& color);
  Status SetResolution(REAL xdpi, REAL ydpi);
  // A 32-bit bitmap handle of the image composed over the background colour.
  Status GetHBITMAP(const Color& colorBackground, HBITMAP* hbmReturn);

 protected:
  // Leaves the bitmap without data, so each user must set the data or an error before handing it
  // out.
  Bitmap() = default;
  // Image::GetThumbnailImage creates its result with the protected constructor above.
  friend class Image;
};

// ---- Brushes and pens ----------------------------------------------------------------

enum BrushType { BrushTypeSolidColor = 0 };

// Abstract base held by pointer. Clone returns a new object of the derived type, which the caller
// deletes.
class Brush {
 public:
  virtual ~Brush() = default;
  virtual Brush* Clone() const = 0;
  BrushType GetType() const { return BrushTypeSolidColor; }
  // Reading resets the status, which is why lastResult must be mutable in a const method.
  Status GetLastStatus() const { Status s = lastResult; lastResult = Ok; return s; }

 protected:
  mutable Status lastResult = Ok;
};

class SolidBrush : public Brush {
 public:
  // Not explicit, so a Color can be passed where a SolidBrush is expected.
  SolidBrush(const Color& color) : color_(color) {}
  Brush* Clone() const override { return new SolidBrush(color_); }
  Status GetColor(Color* color) const {
    if (!color) return InvalidParameter;
    *color = color_;
    return Ok;
  }
  Status SetColor(const Color& color) { color_ = color; return Ok; }

 private:
  Color color_;
};

// Keeps its own colour and width and no reference to a brush, so it can be copied member by
// member.
class Pen {
 public:
  Pen(const Color& color, REAL width = 1.0f) : color_(color), width_(width) {}
  // Takes the colour out of the brush now, so later changes to the brush do not show and the brush
  // may be deleted. A null brush or one that is not a SolidBrush makes the cast return null, and
  // the colour stays opaque black.
  Pen(const Brush* brush, REAL width = 1.0f) : width_(width) {
    auto* solid = dynamic_cast<const SolidBrush*>(brush);
    if (solid) solid->GetColor(&color_);
  }
  Pen* Clone() const { return new Pen(*this); }
  // Stores the width as given, without a range check, and reports Ok even for zero or negative
  // values.
  Status SetWidth(REAL width) { width_ = width; return Ok; }
  REAL GetWidth() const { return width_; }
  Status SetColor(const Color& color) { color_ = color; return Ok; }
  Status GetColor(Color* color) const {
    if (!color) return InvalidParameter;
    *color = color_;
    return Ok;
  }
  Status SetAlignment(PenAlignment alignment) { alignment_ = alignment; return Ok; }
  PenAlignment GetAlignment() const { return alignment_; }
  Status GetLastStatus() const { return Ok; }

 private:
  Color color_;
  REAL width_;
  PenAlignment alignment_ = PenAlignmentCenter;
};

// Accepted where the drawing calls take one; drawing never samples outside the source.
class ImageAttributes {
 public:
  Status SetWrapMode(WrapMode wrap, const Color& color = Color(), BOOL clamp = FALSE) {
    wrap_ = wrap;
    (void)color;
    (void)clamp;
    return Ok;
  }
  // The copy is made member by member and belongs to the caller.
  ImageAttributes* Clone() const { return new ImageAttributes(*this); }

 private:
  WrapMode wrap_ = WrapModeClamp;
};

// ---- Drawing -------------------------------------------------------------------------

class Graphics {
 public:
  Graphics(Image* image);
  Graphics(HDC hdc);
  Graphics(HWND hwnd, BOOL icm = FALSE);
  static Graphics* FromImage(Image* image);
  static Graphics* FromHDC(HDC hdc);
  static Graphics* FromHWND(HWND hwnd, BOOL icm = FALSE);
  ~Graphics();
  // Copying is ruled out because data_ is a raw pointer to the drawing state, and two objects must
  // not share it.
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  Status GetLastStatus() const;
  VOID Flush(INT intention = 0);

  Status SetInterpolationMode(InterpolationMode mode);
  InterpolationMode GetInterpolationMode() const;
  Status SetSmoothingMode(SmoothingMode mode);
  SmoothingMode GetSmoothingMode() const;
  Status SetPixelOffsetMode(PixelOffsetMode mode);
  PixelOffsetMode GetPixelOffsetMode() const;
  Status SetCompositingMode(CompositingMode mode);
  CompositingMode GetCompositingMode() const;
  Status SetCompositingQuality(CompositingQuality quality);
  CompositingQuality GetCompositingQuality() const;
  Status SetPageUnit(Unit unit);
  Unit GetPageUnit() const;
  Status SetPageScale(REAL scale);
  REAL GetPageScale() const;
  // Bitmap's constructor with a target copies these two values as the resolution of the new
  // bitmap.
  REAL GetDpiX() const;
  REAL GetDpiY() const;

  Status Clear(const Color& color);

  Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
  Status FillRectangle(const Brush* brush, const Rect& rect);
  Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status FillRectangle(const Brush* brush, const RectF& rect);
  Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);
  Status DrawRectangle(const Pen* pen, const Rect& rect);
  Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
  Status DrawRectangle(const Pen* pen, const RectF& rect);

  // At the image's physical size: its pixels scaled by this surface's DPI over the image's.
  Status DrawImage(Image* image, INT x, INT y);
  // Example for the physical size: an image 300 pixels wide at 150 dpi on a 96 dpi surface is
  // drawn 300 * 96 / 150 = 192 pixels wide.
  Status DrawImage(Image* image, REAL x, REAL y);
  Status DrawImage(Image* image, const Point& point);
  Status DrawImage(Image* image, const PointF& point);
  // The whole image stretched into the rectangle.
  Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
  Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
  Status DrawImage(Image* image, const Rect& rect);
  Status DrawImage(Image* image, const RectF& rect);
  // A part of the image at physical size.
  Status DrawImage(Image* image, INT x, INT y, INT srcx, INT srcy, INT srcwidth, INT srcheight, Unit srcUnit);
  Status DrawImage(Image* image, REAL x, REAL y, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight, Unit srcUnit);
  // A part of the image stretched into the destination rectangle.
  Status DrawImage(Image* image, const Rect& destRect, INT srcx, INT srcy, INT srcwidth, INT srcheight,
                   Unit srcUnit, const ImageAttributes* imageAttributes = nullptr,
                   DrawImageAbort callback = nullptr, VOID* callbackData = nullptr);
  Status DrawImage(Image* image, const RectF& destRect, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                   Unit srcUnit, const ImageAttributes* imageAttributes = nullptr,
                   DrawImageAbort callback = nullptr, VOID* callbackData = nullptr);

 private:
  Status SetStatus(Status status) const;
  Status DrawImageImpl(Image* image, const RectF& dest, const RectF& src, Unit srcUnit);

  ZLGraphicsData* data_;
  // Mutable so that the const methods GetLastStatus and SetStatus can change it.
  mutable Status lastResult;
};

}  // namespace Gdiplus
