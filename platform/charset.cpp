// UTF-8 and code page 437 through iconv. Runs of ASCII, the same bytes in both, are copied as
// they are; iconv sees only the characters beyond ASCII, and of UTF-8 only well-formed ones,
// so that what is a stray byte is decided here and not by what glibc happens to accept.
#include "platform/charset.h"

#include <iconv.h>
#include <locale.h>

#include <cerrno>

namespace pc::charset {

namespace {

// Where the run of ASCII bytes that begins at text[i] ends.
size_t AsciiRunEnd(std::string_view text, size_t i) {
  while (i < text.size() && uint8_t(text[i]) < 0x80) ++i;
  return i;
}

// Where the run of bytes beyond ASCII that begins at text[i] ends.
size_t HighRunEnd(std::string_view text, size_t i) {
  while (i < text.size() && uint8_t(text[i]) >= 0x80) ++i;
  return i;
}

// The length of the well-formed UTF-8 character that begins at text[i], a byte beyond ASCII;
// 0 when the bytes there form none.
size_t CharacterLength(std::string_view text, size_t i) {
  const uint8_t lead = uint8_t(text[i]);
  // C0 and C1 could only begin an overlong form; F5 and above a code beyond U+10FFFF.
  const size_t more = lead >= 0xF5 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : 0;
  if (more == 0 || text.size() - i <= more) return 0;
  char32_t ch = lead & (0x3F >> more);
  for (size_t k = 1; k <= more; ++k) {
    const uint8_t follower = uint8_t(text[i + k]);
    if ((follower & 0xC0) != 0x80) return 0;
    ch = ch << 6 | (follower & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};  // the least that needs that many bytes
  if (ch < kLeast[more] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
  return more + 1;
}

// Where the run of well-formed UTF-8 characters beyond ASCII that begins at text[i] ends.
size_t Utf8RunEnd(std::string_view text, size_t i) {
  for (size_t length; i < text.size() && uint8_t(text[i]) >= 0x80; i += length)
    if ((length = CharacterLength(text, i)) == 0) break;
  return i;
}

// glibc transliterates by the tables of the thread's LC_CTYPE: in the C locale it knows far
// fewer characters than in C.UTF-8 (o with stroke becomes "?"), and a national locale has
// rules of its own. Conversions run under C.UTF-8, or under C where that is not installed.
locale_t TransliterationLocale() {
  static const locale_t locale = [] {
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return utf8 ? utf8 : newlocale(LC_CTYPE_MASK, "C", locale_t(nullptr));
  }();
  return locale;
}

// The thread runs under that locale for the life of the object.
class InTransliterationLocale {
 public:
  InTransliterationLocale() : was_(uselocale(TransliterationLocale())) {}
  ~InTransliterationLocale() { uselocale(was_); }
  InTransliterationLocale(const InTransliterationLocale&) = delete;
  InTransliterationLocale& operator=(const InTransliterationLocale&) = delete;

 private:
  locale_t was_;
};

// One iconv descriptor for one direction, opened once for each thread that converts.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != kClosed) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts in, or the part of it before a character iconv cannot take, onto the end of out;
  // the characters it wrote in another form are added to approximated. Returns the bytes of
  // in that it took.
  size_t Append(std::string_view in, std::string& out, int32_t& approximated) {
    const size_t had = out.size();
    // iconv gives its count of characters written in another form only for a call that ends
    // well: a call that runs out of room is made again with more.
    for (size_t room = in.size() * 4 + 32;; room *= 2) {
      out.resize(had + room);
      char* from = const_cast<char*>(in.data());
      char* to = out.data() + had;
      size_t from_left = in.size(), to_left = room;
      const size_t converted = iconv(cd_, &from, &from_left, &to, &to_left);
      out.resize(had + room - to_left);
      if (converted != size_t(-1)) {
        approximated += int32_t(converted);
        return in.size();
      }
      if (errno != E2BIG) return in.size() - from_left;
      out.resize(had);
    }
  }

 private:
  static inline const iconv_t kClosed = iconv_t(-1);
  iconv_t cd_;
};

}  // namespace

Cp437Text ToCp437(std::string_view utf8) {
  size_t i = AsciiRunEnd(utf8, 0);
  Cp437Text out{std::string(utf8.substr(0, i)), 0};
  if (i == utf8.size()) return out;
  out.text.reserve(utf8.size());
  thread_local Converter converter("CP437//TRANSLIT", "UTF-8");
  const InTransliterationLocale in_locale;
  while (i < utf8.size()) {
    const size_t end = Utf8RunEnd(utf8, i);
    if (end == i) {  // a stray byte
      out.text += '?';
      ++out.approximated;
      ++i;
    }
    while (i < end) {
      i += converter.Append(utf8.substr(i, end - i), out.text, out.approximated);
      if (i == end) break;
      out.text += '?';  // a character iconv would not take
      ++out.approximated;
      i += CharacterLength(utf8, i);
    }
    const size_t ascii_end = AsciiRunEnd(utf8, i);
    out.text.append(utf8.substr(i, ascii_end - i));
    i = ascii_end;
  }
  return out;
}

std::string ToUtf8(std::string_view cp437) {
  size_t i = AsciiRunEnd(cp437, 0);
  std::string out(cp437.substr(0, i));
  if (i == cp437.size()) return out;
  out.reserve(cp437.size() * 2);
  thread_local Converter converter("UTF-8", "CP437");
  int32_t exact = 0;  // every code has its character
  while (i < cp437.size()) {
    const size_t end = HighRunEnd(cp437, i);
    while (i < end) {
      i += converter.Append(cp437.substr(i, end - i), out, exact);
      if (i == end) break;
      out += '?';  // only where iconv cannot convert at all
      ++i;
    }
    const size_t ascii_end = AsciiRunEnd(cp437, i);
    out.append(cp437.substr(i, ascii_end - i));
    i = ascii_end;
  }
  return out;
}

Utf8Census CountUtf8(std::string_view text) {
  Utf8Census census;
  for (size_t i = AsciiRunEnd(text, 0); i < text.size(); i = AsciiRunEnd(text, i)) {
    const size_t length = CharacterLength(text, i);
    if (length == 0) {
      ++census.stray_bytes;
      ++i;
    } else {
      ++census.characters;
      i += length;
    }
  }
  return census;
}

}  // namespace pc::charset
