// The printf formatter with the Windows rules (see afxformat.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "afxformat.h"
#include "afxstr.h"

namespace {

// Wraps va_list so that it can go by reference: on some platforms va_list is an array type that
// decays when passed as a parameter. FormatCore needs each va_arg to advance this one list.
struct Args {
  va_list ap;
};

enum class Len { None, hh, h, l, ll, I64, I32, Ptr, L, w };

// One parsed conversion. -1 in width or prec means "not given", which differs from 0: "%.0s"
// prints nothing, while "%s" prints the whole text.
struct Conv {
  bool minus = false, plus = false, space = false, hash = false, zero = false;
  int width = -1;
  int prec = -1;
  Len len = Len::None;
  char conv = 0;
};

// With a precision the scan stops after prec units without looking further, so "%.4s" works on a
// four-character array that has no terminator.
template <class C>
size_t BoundedLength(const C* p, int prec) {
  size_t n = 0;
  if (prec < 0) {
    while (p[n]) ++n;
  } else {
    while (n < static_cast<size_t>(prec) && p[n]) ++n;
  }
  return n;
}

// Appends ASCII text produced by the C library.
template <class C>
void AppendAscii(std::basic_string<C>& out, const char* s, size_t n) {
  for (size_t i = 0; i < n; ++i) out.push_back(static_cast<C>(static_cast<unsigned char>(s[i])));
}

// snprintf with a rebuilt narrow pattern; 'body' holds the length and the conversion.
template <class C, class V>
void AppendC(std::basic_string<C>& out, const Conv& sp, const char* body, V value) {
  // The longest pattern is '%', five flags, "*.*", a three-character body and the terminator, 13
  // in all. Body must stay that short for the array to suffice.
  char pattern[48];
  size_t k = 0;
  pattern[k++] = '%';
  if (sp.minus) pattern[k++] = '-';
  if (sp.plus) pattern[k++] = '+';
  if (sp.space) pattern[k++] = ' ';
  if (sp.hash) pattern[k++] = '#';
  if (sp.zero) pattern[k++] = '0';
  // Width and precision travel as arguments, not as digits in the pattern: "%5.2f" becomes "%*.*f"
  // with 5 and 2. An absent precision goes through as -1, which C treats as omitted.
  pattern[k++] = '*';
  pattern[k++] = '.';
  pattern[k++] = '*';
  for (const char* b = body; *b; ++b) pattern[k++] = *b;
  pattern[k] = 0;
  const int width = sp.width < 0 ? 0 : sp.width;
  // A negative precision through '*' means "none".
  const int prec = sp.prec;
  char small[128];
  int n = std::snprintf(small, sizeof small, pattern, width, prec, value);
  if (n < 0) return;
  // snprintf returns the full length without the terminator, so 127 still fits and 128 does not. A
  // "%200d" yields 200, and the second pass runs with a buffer of 201.
  if (static_cast<size_t>(n) < sizeof small) {
    AppendAscii(out, small, static_cast<size_t>(n));
    return;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  n = std::snprintf(big.data(), big.size(), pattern, width, prec, value);
  if (n > 0) AppendAscii(out, big.data(), static_cast<size_t>(n));
}

template <class C>
void Pad(std::basic_string<C>& out, size_t n, C ch) {
  out.append(n, ch);
}

// Appends a finished piece with the field width (strings, chars, pointers).
template <class C>
void AppendField(std::basic_string<C>& out, const Conv& sp, const std::basic_string<C>& piece) {
  // Width is only a minimum, so a longer piece is never cut. Lengths count output units after any
  // conversion.
  const size_t w = sp.width < 0 ? 0 : static_cast<size_t>(sp.width);
  const size_t fill = w > piece.size() ? w - piece.size() : 0;
  if (sp.minus) {
    out += piece;
    Pad(out, fill, static_cast<C>(' '));
  } else {
    // The zero flag also fills text: "%05s" with "ab" gives "000ab". A minus flag overrides it and
    // pads with spaces on the right.
    Pad(out, fill, static_cast<C>(sp.zero ? '0' : ' '));
    out += piece;
  }
}

// A narrow text (ANSI code page) as the output's characters.
std::u16string FromNarrow(const char* p, size_t n, char16_t) {
  return zlafx::ToWide(p, static_cast<int>(n), CP_THREAD_ACP);
}
std::string FromNarrow(const char* p, size_t n, char) { return std::string(p, n); }

// A wide text as the output's characters; for narrow output at most maxBytes
// bytes (whole characters only) when maxBytes >= 0.
std::u16string FromWide(const char16_t* p, size_t n, int, char16_t) { return std::u16string(p, n); }
std::string FromWide(const char16_t* p, size_t n, int maxBytes, char) {
  if (maxBytes < 0) return zlafx::ToNarrow(p, static_cast<int>(n), CP_THREAD_ACP);
  std::string r;
  size_t i = 0;
  while (i < n) {
    size_t step = 1;
    // A surrogate pair is converted as one character; its halves alone have no meaning in a code
    // page.
    if (p[i] >= 0xD800 && p[i] <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) step = 2;
    const std::string one = zlafx::ToNarrow(p + i, static_cast<int>(step), CP_THREAD_ACP);
    // Stops before the character that would pass the limit, so the result may be shorter than
    // maxBytes: with two-byte characters and a limit of 5, two characters (4 bytes) are kept.
    if (r.size() + one.size() > static_cast<size_t>(maxBytes)) break;
    r += one;
    i += step;
  }
  return r;
}

// Whether a %c/%s argument is wide: h forces narrow, l/w force wide; otherwise the
// lower-case conversion has the function's own width and the upper-case the other.
bool WideArg(const Conv& sp, bool wideFunction) {
  if (sp.len == Len::h) return false;
  if (sp.len == Len::l || sp.len == Len::w) return true;
  const bool lower = (sp.conv == 'c' || sp.conv == 's');
  return lower == wideFunction;
}

// Parses in the fixed order flags, width, precision, length, conversion, and takes arguments from
// the list in that same order. A wrong argument size in one case shifts the arguments that follow.
// Output is only appended, and a null format adds nothing.
template <class C>
void FormatCore(std::basic_string<C>& out, const C* fmt, Args& a) {
  constexpr bool kWide = sizeof(C) == 2;
  if (fmt == nullptr) return;
  const C* p = fmt;
  while (*p) {
    if (*p != static_cast<C>('%')) {
      out.push_back(*p++);
      continue;
    }
    // Remembers where the conversion began, so an unknown one can be copied out unchanged.
    const C* start = p++;
    Conv sp;
    // Flags.
    for (;; ++p) {
      if (*p == '-') sp.minus = true;
      else if (*p == '+') sp.plus = true;
      else if (*p == ' ') sp.space = true;
      else if (*p == '#') sp.hash = true;
      else if (*p == '0') sp.zero = true;
      else break;
    }
    // Width.
    if (*p == '*') {
      int w = va_arg(a.ap, int);
      // A negative width from '*' means left-aligned with its absolute value. INT32_MIN has no
      // positive counterpart, and negating it would overflow, hence the clamp.
      if (w < 0) {
        sp.minus = true;
        w = (w == INT32_MIN) ? INT32_MAX : -w;
      }
      sp.width = w;
      ++p;
    } else if (*p >= '0' && *p <= '9') {
      long long w = 0;
      while (*p >= '0' && *p <= '9') {
        // Stops growing at the limit but still consumes the digits, so none of them leaks into the
        // output. The 64-bit value holds one step past the limit: 2147483646 * 10 + 9 fits, and is
        // clamped below.
        if (w < INT32_MAX) w = w * 10 + (*p - '0');
        ++p;
      }
      sp.width = static_cast<int>(w > INT32_MAX ? INT32_MAX : w);
    }
    // Precision.
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        const int pr = va_arg(a.ap, int);
        // A negative precision from '*' counts as not given, while a '.' without digits gives 0.
        sp.prec = pr < 0 ? -1 : pr;
        ++p;
      } else {
        long long pr = 0;
        while (*p >= '0' && *p <= '9') {
          if (pr < INT32_MAX) pr = pr * 10 + (*p - '0');
          ++p;
        }
        sp.prec = static_cast<int>(pr > INT32_MAX ? INT32_MAX : pr);
      }
    }
    // Length modifier.
    if (*p == 'h') {
      ++p;
      if (*p == 'h') { sp.len = Len::hh; ++p; } else sp.len = Len::h;
    } else if (*p == 'l') {
      ++p;
      if (*p == 'l') { sp.len = Len::ll; ++p; } else sp.len = Len::l;
    } else if (*p == 'I') {
      // The tests run left to right and stop at the first mismatch, so a format that ends right
      // after 'I' is not read past its terminator. A bare 'I', as in "%Id", means pointer-sized.
      if (p[1] == '6' && p[2] == '4') { sp.len = Len::I64; p += 3; }
      else if (p[1] == '3' && p[2] == '2') { sp.len = Len::I32; p += 3; }
      else { sp.len = Len::Ptr; ++p; }
    } else if (*p == 'z' || *p == 't' || *p == 'j') {
      sp.len = (*p == 'j') ? Len::ll : Len::Ptr;
      ++p;
    } else if (*p == 'L') {
      sp.len = Len::L;
      ++p;
    } else if (*p == 'w') {
      sp.len = Len::w;
      ++p;
    }
    // The same holds for an unfinished one such as "%-5l". A '*' inside it has already used up its
    // argument by then.
    if (*p == 0) break;  // a lone '%' at the end prints nothing
    const C conv = *p++;
    // Without this, a wide character would be cut to its low byte and could pass for a real
    // conversion: U+0164 would become 0x64, 'd'. The '?' matches no case and leads to the default.
    sp.conv = (conv < 0x80) ? static_cast<char>(conv) : '?';
    // These lengths take a 64-bit argument for integers. Plain 'l' is not among them: as on
    // Windows, "%ld" takes a 32-bit value even where the platform's own long is wider.
    const bool big = sp.len == Len::ll || sp.len == Len::I64 || sp.len == Len::Ptr || sp.len == Len::L;
    switch (sp.conv) {
      case '%':
        out.push_back(static_cast<C>('%'));
        break;
      case 'd':
      case 'i': {
        long long v;
        if (big) v = va_arg(a.ap, long long);
        else {
          const int iv = va_arg(a.ap, int);
          // Variadic calls promote small types to int, so the value is read as int and then cut:
          // "%hhd" with 300 prints 44, and "%hd" with 40000 prints -25536.
          v = sp.len == Len::hh ? static_cast<signed char>(iv) : sp.len == Len::h ? static_cast<short>(iv) : iv;
        }
        AppendC(out, sp, "lld", v);
        break;
      }
      case 'u':
      case 'x':
      case 'X':
      case 'o': {
        unsigned long long v;
        if (big) v = va_arg(a.ap, unsigned long long);
        else {
          // Read as unsigned before widening, so "%x" with -1 prints ffffffff and no sign bits
          // spread into the upper half.
          const unsigned iv = va_arg(a.ap, unsigned);
          v = sp.len == Len::hh ? static_cast<unsigned char>(iv) : sp.len == Len::h ? static_cast<unsigned short>(iv) : iv;
        }
        const char body[4] = {'l', 'l', sp.conv, 0};
        AppendC(out, sp, body, v);
        break;
      }
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
      case 'a':
      case 'A': {
        // Read as double whatever the length modifier says; "%Lf" takes no long double.
        const double v = va_arg(a.ap, double);
        const char body[2] = {sp.conv, 0};
        AppendC(out, sp, body, v);
        break;
      }
      case 'p': {
        // Upper-case hexadecimal, zero-filled to the pointer's width.
        const uintptr_t v = reinterpret_cast<uintptr_t>(va_arg(a.ap, void*));
        char hex[2 * sizeof(void*) + 1];
        // The digits are already filled to full width: 16 with 64-bit pointers. Precision plays no
        // part.
        std::snprintf(hex, sizeof hex, "%0*llX", static_cast<int>(2 * sizeof(void*)), static_cast<unsigned long long>(v));
        std::basic_string<C> piece;
        AppendAscii(piece, hex, std::strlen(hex));
        Conv ps = sp;
        // Extra width is filled with spaces even under the zero flag, so "%020p" gives four spaces
        // and 16 digits.
        ps.zero = false;
        AppendField(out, ps, piece);
        break;
      }
      case 'c':
      case 'C': {
        const int v = va_arg(a.ap, int);
        std::basic_string<C> piece;
        if (WideArg(sp, kWide)) {
          const char16_t ch = static_cast<char16_t>(v);
          // A zero character counts as one unit of output, so the formatted text can contain a
          // zero in the middle. The code below therefore works with sizes, not terminators.
          if (ch == 0) piece.push_back(0);
          else piece = FromWide(&ch, 1, -1, C());
        } else {
          const char ch = static_cast<char>(v);
          if (ch == 0) piece.push_back(0);
          else piece = FromNarrow(&ch, 1, C());
        }
        AppendField(out, sp, piece);
        break;
      }
      case 's':
      case 'S': {
        std::basic_string<C> piece;
        if (WideArg(sp, kWide)) {
          const char16_t* s = va_arg(a.ap, const char16_t*);
          // The substitute goes through precision and width like any text: "%.3s" with a null
          // pointer prints "(nu".
          if (s == nullptr) s = u"(null)";
          // Wide output: precision counts characters; narrow output: bytes.
          piece = FromWide(s, BoundedLength(s, sp.prec), kWide ? -1 : sp.prec, C());
          if (kWide && sp.prec >= 0 && piece.size() > static_cast<size_t>(sp.prec)) piece.resize(static_cast<size_t>(sp.prec));
        } else {
          const char* s = va_arg(a.ap, const char*);
          if (s == nullptr) s = "(null)";
          // Here precision counts the bytes of the source, before they are converted.
          piece = FromNarrow(s, BoundedLength(s, sp.prec), C());
        }
        AppendField(out, sp, piece);
        break;
      }
      case 'n':
        // Refused: the pointer is skipped and nothing is stored.
        (void)va_arg(a.ap, void*);
        break;
      default:
        // Unknown conversion: copied as it stands.
        out.append(start, p);
        break;
    }
  }
}

// The modes differ only in what happens when text and terminator do not both fit, and in what is
// returned then. count is in characters, not bytes, and includes the terminator where one is
// written.
template <class C>
int CopyOut(C* buf, size_t count, int mode, const std::basic_string<C>& s) {
  const size_t len = s.size();
  const int ilen = len > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(len);
  switch (mode) {
    // Ignores count altogether; the caller must supply a buffer that holds the whole text and its
    // terminator.
    case zlafx::kBufUnbounded:
      if (!buf) return -1;
      std::memcpy(buf, s.data(), len * sizeof(C));
      buf[len] = 0;
      return ilen;
    case zlafx::kBufSnprintf:
      // A null buffer with count 0 asks for the length only.
      if (!buf) return count == 0 ? ilen : -1;
      if (len < count) {
        std::memcpy(buf, s.data(), len * sizeof(C));
        buf[len] = 0;
        return ilen;
      }
      // No terminator is written here. With count 4, "abcd" fills the buffer and returns 4, while
      // "abcde" stores "abcd" and returns -1.
      std::memcpy(buf, s.data(), count * sizeof(C));
      return len == count ? ilen : -1;
    case zlafx::kBufSecure:
      if (!buf || count == 0) return -1;
      if (len < count) {
        std::memcpy(buf, s.data(), len * sizeof(C));
        buf[len] = 0;
        return ilen;
      }
      // A text that does not fit leaves an empty string, never a cut one.
      buf[0] = 0;
      return -1;
    case zlafx::kBufIso:
    case zlafx::kBufTruncate:
    case zlafx::kBufWsprintf:
    default: {
      if (!buf || count == 0) return -1;
      // Keeps what fits and always terminates: with count 4, "abcde" stores "abc" and returns -1,
      // or 3 for kBufWsprintf.
      const size_t n = len < count ? len : count - 1;
      std::memcpy(buf, s.data(), n * sizeof(C));
      buf[n] = 0;
      if (mode == zlafx::kBufWsprintf) return static_cast<int>(n);
      return n == len ? ilen : -1;
    }
  }
}

}  // namespace

namespace zlafx {

// Works on a copy of the list, so the caller's ap is not advanced and can be used again. Each
// va_copy needs its own va_end.
void FormatAppendV(std::u16string& out, const char16_t* fmt, va_list ap) {
  Args a;
  va_copy(a.ap, ap);
  FormatCore(out, fmt, a);
  va_end(a.ap);
}

void FormatAppendV(std::string& out, const char* fmt, va_list ap) {
  Args a;
  va_copy(a.ap, ap);
  FormatCore(out, fmt, a);
  va_end(a.ap);
}

void FormatAppend(std::u16string& out, const char16_t* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  FormatAppendV(out, fmt, ap);
  va_end(ap);
}

void FormatAppend(std::string& out, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  FormatAppendV(out, fmt, ap);
  va_end(ap);
}

// The whole text is built before buf is written, so an argument may point into buf itself.
int FormatToBufferVW(char16_t* buf, size_t count, int mode, const char16_t* fmt, va_list ap) {
  std::u16string s;
  FormatAppendV(s, fmt, ap);
  return CopyOut(buf, count, mode, s);
}

int FormatToBufferVA(char* buf, size_t count, int mode, const char* fmt, va_list ap) {
  std::string s;
  FormatAppendV(s, fmt, ap);
  return CopyOut(buf, count, mode, s);
}

int FormatToBufferW(char16_t* buf, size_t count, int mode, const char16_t* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int r = FormatToBufferVW(buf, count, mode, fmt, ap);
  va_end(ap);
  return r;
}

int FormatToBufferA(char* buf, size_t count, int mode, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int r = FormatToBufferVA(buf, count, mode, fmt, ap);
  va_end(ap);
  return r;
}

// Builds the text just to measure it. The result excludes the terminator, so a buffer needs one
// character more.
int FormatLengthVW(const char16_t* fmt, va_list ap) {
  std::u16string s;
  FormatAppendV(s, fmt, ap);
  return s.size() > static_cast<size_t>(INT32_MAX) ? -1 : static_cast<int>(s.size());
}

int FormatLengthW(const char16_t* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int r = FormatLengthVW(fmt, ap);
  va_end(ap);
  return r;
}

void TraceV(const char16_t* fmt, va_list ap) {
  std::u16string s;
  FormatAppendV(s, fmt, ap);
  // Passed as a terminated string, so output ends at the first zero a "%c" may have put into the
  // text.
  OutputDebugStringW(s.c_str());
}

void TraceV(const char* fmt, va_list ap) {
  std::string s;
  FormatAppendV(s, fmt, ap);
  OutputDebugStringA(s.c_str());
}

void TraceRaw(const char16_t* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  TraceV(fmt, ap);
  va_end(ap);
}

void TraceRaw(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  TraceV(fmt, ap);
  va_end(ap);
}

}  // namespace zlafx

int zlafx_snwprintf_s_core(char16_t* buf, size_t size, size_t count, const char16_t* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int r = _vsnwprintf_s(buf, size, count, fmt, ap);
  va_end(ap);
  return r;
}

int vswprintf(char16_t* buf, size_t count, const char16_t* fmt, va_list ap) {
  return zlafx::FormatToBufferVW(buf, count, zlafx::kBufIso, fmt, ap);
}

int vswprintf_s(char16_t* buf, size_t count, const char16_t* fmt, va_list ap) {
  return zlafx::FormatToBufferVW(buf, count, zlafx::kBufSecure, fmt, ap);
}

int _vsnwprintf(char16_t* buf, size_t count, const char16_t* fmt, va_list ap) {
  return zlafx::FormatToBufferVW(buf, count, zlafx::kBufSnprintf, fmt, ap);
}

namespace {

// The _snprintf_s/_snwprintf_s rule: at most count characters (or as many as fit
// with _TRUNCATE); a text that does not fit the buffer empties it.
template <class C>
int CopyOutCounted(C* buf, size_t size, size_t count, const std::basic_string<C>& s) {
  // Must come first: _TRUNCATE is the largest size_t value, and as an ordinary count it would
  // empty the buffer for every text that is too long.
  if (count == _TRUNCATE) return CopyOut(buf, size, zlafx::kBufTruncate, s);
  const size_t len = s.size();
  const size_t n = len < count ? len : count;
  // Equality fails too, since the terminator needs a place. With size 4 and "abcde", count 3
  // stores "abc" and returns -1, but count 10 wants all 5 and empties the buffer.
  if (n >= size) {
    buf[0] = 0;
    return -1;
  }
  std::memcpy(buf, s.data(), n * sizeof(C));
  buf[n] = 0;
  return len > count ? -1 : static_cast<int>(len);
}

}  // namespace

int _vsnwprintf_s(char16_t* buf, size_t size, size_t count, const char16_t* fmt, va_list ap) {
  // CopyOutCounted writes buf[0] without checking, so its callers must rule out a null or
  // zero-sized buffer.
  if (!buf || size == 0) return -1;
  std::u16string s;
  zlafx::FormatAppendV(s, fmt, ap);
  return CopyOutCounted(buf, size, count, s);
}

int vsprintf_s(char* buf, size_t size, const char* fmt, va_list ap) {
  return zlafx::FormatToBufferVA(buf, size, zlafx::kBufSecure, fmt, ap);
}

int _vsnprintf(char* buf, size_t count, const char* fmt, va_list ap) {
  return zlafx::FormatToBufferVA(buf, count, zlafx::kBufTruncate, fmt, ap);
}

int _vsnprintf_s(char* buf, size_t size, size_t count, const char* fmt, va_list ap) {
  if (!buf || size == 0) return -1;
  std::string s;
  zlafx::FormatAppendV(s, fmt, ap);
  return CopyOutCounted(buf, size, count, s);
}

int zlafx_snprintf_s_core(char* buf, size_t size, size_t count, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int r = _vsnprintf_s(buf, size, count, fmt, ap);
  va_end(ap);
  return r;
}

int _vscwprintf(const char16_t* fmt, va_list ap) { return zlafx::FormatLengthVW(fmt, ap); }

int _vstprintf(char16_t* buf, const char16_t* fmt, va_list ap) {
  // The 0 is a placeholder; kBufUnbounded does not look at it.
  return zlafx::FormatToBufferVW(buf, 0, zlafx::kBufUnbounded, fmt, ap);
}

int wvsprintfW(char16_t* buf, const char16_t* fmt, va_list ap) {
  // The limit of 1024 includes the terminator, so at most 1023 characters are stored, and the
  // stored length is returned even after a cut.
  return zlafx::FormatToBufferVW(buf, 1024, zlafx::kBufWsprintf, fmt, ap);
}
