// 8.3 names: which characters a DOS name may hold, how host names show as DOS names, search
// templates and the device names.
#include <cstring>

#include "platform/cp437.h"
#include "platform/dos_internal.h"

namespace pc::dos::detail {

namespace {

// Letters, digits, the punctuation DOS allows in names and every code from 128 up.
bool NameChar(uint8_t c) {
  if (c >= 128) return true;
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

uint8_t Capital(uint8_t c) {
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

std::string Capitals(std::string_view text) {
  std::string capitals;
  for (char c : text) capitals += char(Capital(uint8_t(c)));
  return capitals;
}

// A typed name part in capitals; "NAME." is "NAME", as DOS takes it.
std::string TypedPart(std::string_view part) {
  std::string name = Capitals(part);
  if (!name.empty() && name.back() == '.') name.pop_back();
  return name;
}

// Checks a name in capitals: 1-8 name characters, then optionally a dot and 0-3 more; extra
// is a character that may stand anywhere as well (the wildcards of a pattern).
bool Valid83(std::string_view name, const char* extra) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  for (std::string_view part : {base, ext}) {
    for (char c : part) {
      if (!NameChar(uint8_t(c)) && std::strchr(extra, c) == nullptr) return false;
    }
  }
  return true;
}

// Decodes one UTF-8 sequence at s[i]; -1 when it is not well formed. An overlong sequence counts
// as not well formed: a host name spelt with one is no name that a DOS name is created under.
long NextCodePoint(std::string_view s, size_t& i) {
  uint8_t c = s[i++];
  if (c < 0x80) return c;
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (more < 0) return -1;
  long cp = c & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    if (i >= s.size() || (uint8_t(s[i]) & 0xC0) != 0x80) return -1;
    cp = cp << 6 | (uint8_t(s[i++]) & 0x3F);
  }
  constexpr long kShortest[] = {0, 0x80, 0x800, 0x10000};  // the least that needs more bytes
  return cp < kShortest[more] ? -1 : cp;
}

}  // namespace

std::optional<std::string> DosNameOfHost(std::string_view host) {
  std::string dos;
  for (size_t i = 0; i < host.size();) {
    long cp = NextCodePoint(host, i);
    if (cp < 0) return std::nullopt;
    // Only the code page's upper half stands for itself; a control glyph is no name character.
    int code = cp < 128 ? int(cp) : cp437::FromUnicode(char32_t(cp));
    if (code < 0 || (cp >= 128 && code < 128)) return std::nullopt;
    dos += char(Capital(uint8_t(code)));
  }
  if (!Valid83(dos, "") || dos.back() == '.') return std::nullopt;
  return dos;
}

std::string HostNameOfDos(std::string_view dos) {
  std::string host;
  for (char c : dos) {
    if (uint8_t(c) < 128)
      host += c;
    else
      host += cp437::Utf8(uint8_t(c));
  }
  return host;
}

std::optional<std::string> NormalisePart(std::string_view part) {
  std::string name = TypedPart(part);
  if (!Valid83(name, "")) return std::nullopt;
  return name;
}

std::optional<std::string> SearchTemplate(std::string_view pattern) {
  if (pattern == "." || pattern == "..")
    return std::string(pattern) + std::string(11 - pattern.size(), ' ');
  std::string name = TypedPart(pattern);
  if (!Valid83(name, "*?")) return std::nullopt;
  size_t dot = name.find('.');
  std::string_view parts[2] = {
      std::string_view(name).substr(0, dot),
      dot == std::string::npos ? "" : std::string_view(name).substr(dot + 1)};
  std::string result;
  for (int k = 0; k < 2; ++k) {
    size_t width = k == 0 ? 8 : 3;
    std::string field;
    for (char c : parts[k]) {
      if (c == '*') {
        field.resize(width, '?');
        break;
      }
      field += c;
    }
    field.resize(width, ' ');
    result += field;
  }
  return result;
}

bool TemplateMatches(std::string_view search_template, std::string_view dos) {
  std::string fcb;
  if (dos == "." || dos == "..") {
    fcb = std::string(dos);
  } else {
    size_t dot = dos.find('.');
    fcb = std::string(dos.substr(0, dot));
    fcb.resize(8, ' ');
    if (dot != std::string_view::npos) fcb += dos.substr(dot + 1);
  }
  fcb.resize(11, ' ');
  for (size_t i = 0; i < 11; ++i) {
    if (search_template[i] != '?' && search_template[i] != fcb[i]) return false;
  }
  return true;
}

Device DeviceOf(std::string_view part) {
  std::string name = Capitals(part);
  size_t colon = name.find(':');
  if (colon != std::string::npos) {
    std::string_view suffix = std::string_view(name).substr(colon + 1);
    if (suffix != "" && suffix != "BIN") return Device::None;
    name.resize(colon);
  }
  name = name.substr(0, name.find('.'));
  if (name == "NUL") return Device::Nul;
  if (name == "PRN" || name == "LPT1") return Device::Lpt1;
  if (name == "LPT2") return Device::Lpt2;
  return Device::None;
}

}  // namespace pc::dos::detail
