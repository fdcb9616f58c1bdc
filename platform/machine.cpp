// Reading the machine profile (machine.ini) into the description of the emulated PC.
#include "platform/machine.h"

#include <ini.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "platform/home.h"

namespace pc {

namespace {

// Builds a Profile in three passes over one Reader: ini_parse hands lines to OnLine, which lets
// Apply check and store them; ApplyDefaults then fills what stayed empty; LoadProfileFile last
// checks settings that depend on each other. The parsers report failure by returning false, and
// the first error text waits in the Reader until LoadProfileFile throws it. Loading returns a
// value and leaves g_machine alone, so a caller has to store the result through Machine() before
// other code sees it.
Profile g_machine;

// Longest profile line read whole. A host path alone may exceed PATH_MAX; a line longer than
// this is no sensible profile line.
constexpr int kLongestLine = 1 << 20;

struct Reader {
  Profile profile;
  std::string dir;    // the profile's directory: relative host paths start there
  std::string error;  // the first problem found
};

// A profile line may be a megabyte long: an error line quotes what it found in quotes, cut
// after about sixty characters (not inside a UTF-8 character) and marked "...".
std::string Quoted(const std::string& text) {
  constexpr size_t kShown = 60;
  if (text.size() <= kShown) return '"' + text + '"';
  size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return '"' + text.substr(0, cut) + "...\"";
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The whole string must be one decimal number within lo..hi: "12x", " 12", "+12" and an empty
// value all fail. On failure out keeps its old value, so a default survives.
bool ParseInt(const std::string& v, int lo, int hi, int& out) {
  int n = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || p != v.data() + v.size() || n < lo || n > hi) return false;
  out = n;
  return true;
}

bool ParseBool(const std::string& v, bool& out) {
  std::string l = Lower(v);
  // The comma expression stores the parsed value and returns true for success, so a recognised
  // "no" below also returns true.
  if (l == "yes" || l == "true" || l == "on" || l == "1") return out = true, true;
  if (l == "no" || l == "false" || l == "off" || l == "0") return out = false, true;
  return false;
}

// "6.22" -> 622, "3.3" -> 330
bool ParseDosVersion(const std::string& v, int& out) {
  auto dot = v.find('.');
  int major = 0, minor = 0;
  if (dot == std::string::npos || !ParseInt(v.substr(0, dot), 2, 9, major)) return false;
  std::string m = v.substr(dot + 1);
  if (m.empty() || m.size() > 2 || !ParseInt(m, 0, 99, minor)) return false;
  // A single digit after the dot counts as tenths: "6.2" gives 620, while "6.02" gives 602.
  if (m.size() == 1) minor *= 10;
  out = major * 100 + minor;
  return true;
}

bool ParseAdapter(const std::string& v, Adapter& out) {
  static const std::pair<const char*, Adapter> names[] = {
      {"mda", Adapter::Mda},
      {"monochrome", Adapter::Mda},
      {"hercules", Adapter::Hercules},
      {"cga", Adapter::Cga},
      {"ega-mono", Adapter::EgaMono},
      {"ega", Adapter::EgaColour},
      {"ega-switch6", Adapter::EgaSwitch6},
      {"vga-mono", Adapter::VgaMono},
      {"vga", Adapter::VgaColour},
      {"vga-mono-colour-port", Adapter::VgaMonoOnColour},
      {"mcga-mono", Adapter::McgaMono},
      {"mcga", Adapter::McgaColour},
  };
  std::string l = Lower(v);
  for (auto& [name, a] : names)
    if (l == name) return out = a, true;
  return false;
}

// Prefixes are matched in lower case only, and something must follow the colon: "file:" alone is
// refused.
bool ParseTarget(const std::string& v) {
  if (v == "none" || v == "sim") return true;
  for (const char* kind : {"spool:", "file:", "device:", "cups:"})
    if (v.rfind(kind, 0) == 0 && v.size() > std::string(kind).size()) return true;
  return false;
}

// With dir "/a/b", "../c" becomes "/a/c". Normalising works on the text alone, so the directory
// need not exist and links are not resolved. Without HOME, "~/x" is treated as a relative path.
std::string HostDir(const Reader& r, const std::string& v) {
  std::filesystem::path p(v);
  if (v.rfind("~/", 0) == 0)
    if (const char* home = std::getenv("HOME")) p = std::filesystem::path(home) / v.substr(2);
  if (p.is_relative() && !r.dir.empty()) p = std::filesystem::path(r.dir) / p;
  return p.lexically_normal().string();
}

// A target's host path is read like a drive's: "~/" is the home directory, a relative path
// starts at the profile's directory.
std::string TargetWithHostPath(const Reader& r, const std::string& v) {
  for (const char* kind : {"spool:", "file:", "device:"})
    if (v.rfind(kind, 0) == 0) return kind + HostDir(r, v.substr(std::string(kind).size()));
  return v;
}

// One key = value line; returns false with r.error set when it cannot be used.
bool Apply(Reader& r, std::string key, const std::string& v) {
  Profile& p = r.profile;
  key = Lower(key);
  bool ok = true;
  if (key.size() >= 7 && key.rfind("drive.", 0) == 0 && std::isalpha((unsigned char)key[6])) {
    char letter = char(std::toupper((unsigned char)key[6]));
    std::string rest = key.substr(7);
    if (rest.empty())
      ok = !v.empty() && (p.drives[letter].host = HostDir(r, v), true);
    else if (rest == ".readonly")
      ok = ParseBool(v, p.drives[letter].readonly);
    else
      return r.error = "unknown key " + Quoted(key), false;
  } else if (key == "dos.version") {
    ok = ParseDosVersion(v, p.dos_version);
  } else if (key == "dos.cwd" || key == "dos.path" || key == "dos.home") {
    std::string& field = key == "dos.cwd" ? p.dos_cwd : key == "dos.path" ? p.dos_path : p.dos_home;
    field = v;
    for (char& c : field) c = char(std::toupper((unsigned char)c));
    // The directories are full DOS paths: a drive letter, a colon, the root's backslash.
    ok = key == "dos.path" ||
         (v.size() >= 3 && std::isalpha((unsigned char)v[0]) && v[1] == ':' && v[2] == '\\');
    if (ok && key == "dos.home" && field.back() != '\\') field += '\\';
  } else if (key == "bios.floppies") {
    ok = ParseInt(v, 0, 4, p.floppies);
  } else if (key == "bios.printers") {
    ok = ParseInt(v, 0, 3, p.printers);
  } else if (key == "bios.serial") {
    ok = ParseInt(v, 0, 7, p.serial);
  } else if (key == "video.adapter") {
    ok = ParseAdapter(v, p.adapter);
  } else if (key == "memory.kb") {
    ok = ParseInt(v, 64, 640, p.memory_kb);
  } else if (key == "lpt1" || key == "lpt2") {
    ok = ParseTarget(v) && (p.lpt[key[3] - '1'].target = TargetWithHostPath(r, v), true);
  } else if (key == "lpt1.idle" || key == "lpt2.idle") {
    int s = 0;
    ok = ParseInt(v, 0, 3600, s) && (p.lpt[key[3] - '1'].idle_seconds = s, true);
  } else if (key == "lpt1.render" || key == "lpt2.render") {
    const std::string l = Lower(v);
    ok = l == "raw" || l == "pdf";
    p.lpt[key[3] - '1'].render_pdf = l == "pdf";
  } else if (key == "lpt1.sheet" || key == "lpt2.sheet") {
    ok = !v.empty() && (p.lpt[key[3] - '1'].paper.sheet = v, true);
  } else if (key == "lpt1.paper" || key == "lpt2.paper") {
    ok = !v.empty() && (p.lpt[key[3] - '1'].paper.size = v, true);
  } else if (key == "sound") {
    std::string l = Lower(v);
    ok = l == "bell" || l == "off";
    p.sound_bell = l == "bell";
  } else if (key == "keyboard.altwait") {
    ok = ParseInt(v, 0, 2000, p.alt_wait_ms);
  } else if (key == "mouse") {
    std::string l = Lower(v);
    ok = l == "on" || l == "off";
    p.mouse = l == "on";
  } else if (key == "clock") {
    std::string l = Lower(v);
    ok = l == "real" || l == "virtual";
    p.virtual_clock = l == "virtual";
  } else {
    return r.error = "unknown key " + Quoted(key), false;
  }
  if (!ok) r.error = "bad value " + Quoted(v) + " for " + key;
  return ok;
}

// A section and a name are joined by a dot, so "c" under [drive] equals "drive.c" outside any
// section. Returning 0 marks the line as failed, and ini_parse reports the number of the first
// such line.
int OnLine(void* user, const char* section, const char* name, const char* value) {
  auto& r = *static_cast<Reader*>(user);
  std::string key = *section ? std::string(section) + "." + name : std::string(name);
  if (!r.error.empty()) return 0;  // report the first problem only
  return Apply(r, key, value) ? 1 : 0;
}

void ApplyDefaults(Profile& p) {
  if (!p.drives.count('C') || p.drives['C'].host.empty()) {
    p.drives['C'].host = (std::filesystem::path(p.home) / "c").string();
    p.drives['C'].home_c = true;
  }
  for (auto it = p.drives.begin(); it != p.drives.end();)
    it = it->second.host.empty() ? p.drives.erase(it) : std::next(it);
  if (p.lpt[0].target.empty()) p.lpt[0].target = "spool:" + p.home + "/printed";
  if (p.lpt[1].target.empty()) p.lpt[1].target = "none";
}

// Only a queue takes the drawn pages; a file or a device gets what the program sent, and the
// paper is for the drawing. The preview program knows the sheets and papers: asked once here,
// a name it does not know stops the program at its start rather than losing every job.
void CheckDrawnPaper(const std::string& path, const std::string& port, PortConfig& c) {
  if (c.render_pdf && c.target.rfind("cups:", 0) != 0)
    throw ProfileError(path + ": " + port + ".render = pdf needs a cups: target for " + port);
  if (!c.render_pdf) {
    const char* key = !c.paper.sheet.empty() ? ".sheet" : !c.paper.size.empty() ? ".paper" : "";
    if (*key)
      throw ProfileError(path + ": " + port + key + " needs " + port +
                         ".render = pdf and a cups: target");
    return;
  }
  std::string error;
  if (printer::FindMedia(c.paper, error)) return;
  std::string keys;
  if (!c.paper.sheet.empty()) keys = port + ".sheet = " + Quoted(c.paper.sheet);
  if (!c.paper.size.empty())
    keys += (keys.empty() ? "" : ", ") + port + ".paper = " + Quoted(c.paper.size);
  if (keys.empty()) keys = port + ".render = pdf";
  throw ProfileError(path + ": " + keys + ": " + error);
}

}  // namespace

Profile LoadProfileFile(const std::string& path, const std::string& home) {
  Reader r;
  r.profile.home = home;
  r.profile.source = path;
  if (!path.empty()) {
    r.dir = std::filesystem::path(path).parent_path().string();
    // The library reads into a line buffer of 200 bytes unless told otherwise; Debian's build
    // takes these settings at run time and lets the buffer grow on the heap as a line needs it.
    ini_use_stack = false;
    ini_allow_realloc = true;
    ini_max_line = kLongestLine;
    int line = ini_parse(path.c_str(), OnLine, &r);
    if (line < 0) throw ProfileError(path + ": cannot be read");
    if (line > 0)
      throw ProfileError(path + ", line " + std::to_string(line) + ": " +
                         (r.error.empty() ? "not a \"key = value\" line" : r.error));
  }
  ApplyDefaults(r.profile);
  for (const char* port : {"lpt1", "lpt2"})
    CheckDrawnPaper(path, port, r.profile.lpt[port[3] - '1']);
  return r.profile;
}

Profile LoadProfile() {
  const std::string home = HomeFolder();
  std::string path;
  if (const char* m = std::getenv("QVT_MACHINE"); m && *m)
    path = m;
  else if (std::filesystem::exists(home + "/machine.ini"))
    path = home + "/machine.ini";
  return LoadProfileFile(path, home);
}

// The reference is writable and refers to state shared by the whole process. mem::ConventionalEnd
// reads memory_kb from it on every call, so changing that after memory is laid out moves the top
// that the block chain must reach.
Profile& Machine() {
  return g_machine;
}

bool WriteProtected(const DriveConfig& drive) {
  struct stat st {};
  return drive.readonly || ::access(drive.host.c_str(), W_OK) != 0 ||
         ::stat(drive.host.c_str(), &st) != 0 || (st.st_mode & 0222) == 0;
}

// The default profile gives 0x8221: 0x0001 for one floppy, 0x0020 for colour, 0x0200 for one
// serial port and 0x8000 for two printers.
uint16_t EquipmentWord(const Profile& p) {
  uint16_t w = 0;
  // Bits 6-7 hold the number of drives less one, so two floppies give 0x0041. Bit 0 tells one
  // drive from none, which both leave those bits zero.
  if (p.floppies > 0) w |= 0x0001 | uint16_t(((p.floppies - 1) & 3) << 6);
  // McgaMono and VgaMonoOnColour are not in this list and so report the colour value, 0x0020.
  bool mono = p.adapter == Adapter::Mda || p.adapter == Adapter::Hercules ||
              p.adapter == Adapter::EgaMono || p.adapter == Adapter::VgaMono;
  w |= mono ? 0x0030 : 0x0020;
  w |= uint16_t((p.serial & 7) << 9);
  w |= uint16_t((p.printers & 3) << 14);
  return w;
}

}  // namespace pc
