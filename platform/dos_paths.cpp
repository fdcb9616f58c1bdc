// DOS paths over host directories: parsing against the current directory, finding the host
// entry of each part whatever its case, and keeping every path inside its drive.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

#include "platform/dos_internal.h"
#include "platform/machine.h"

namespace pc::dos::detail {

namespace {

bool Separator(char c) {
  return c == '\\' || c == '/';
}

std::vector<std::string> SplitParts(std::string_view text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || Separator(text[i])) {
      if (i > start) parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool Inside(const std::string& path, const std::string& root) {
  if (root == "/") return true;
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

std::string Child(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

enum class Found { Yes, No, Refused };

// Finds the entry of a DOS name in a host directory: entry receives its host path, path what
// it stands for (where a symlink leads). The name in capitals is tried first: of the host
// names that stand for one DOS name it is the smallest, so it wins, as in ListDir.
Found Lookup(const std::string& dir, const std::string& dos, const std::string& root,
             std::string& entry, std::string& path, Kind& kind) {
  std::string host = HostNameOfDos(dos);
  struct stat st;
  bool seen = lstat(Child(dir, host).c_str(), &st) == 0;
  if (!seen) {
    host.clear();
    for (const HostEntry& e : ListDir(dir)) {
      if (e.dos == dos) {
        host = e.host;
        break;
      }
    }
    if (host.empty()) return Found::No;
    seen = lstat(Child(dir, host).c_str(), &st) == 0;
  }
  entry = Child(dir, host);
  kind = seen ? ClassifyEntry(entry, st, root, path) : Kind::None;
  if (kind == Kind::Directory && !S_ISLNK(st.st_mode)) NoteDirLook(entry, st);
  return kind == Kind::None ? Found::Refused : Found::Yes;
}

}  // namespace

std::string JoinParts(const std::vector<std::string>& parts) {
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) joined += (i ? "\\" : "") + parts[i];
  return joined;
}

int16_t ParsePath(std::string_view name, DosPath& out) {
  out = DosPath{};
  out.drive = CurrentDrive();
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(uint8_t(name[0]))) {
    out.drive = std::toupper(uint8_t(name[0])) - 'A';
    name.remove_prefix(2);
  }
  if (!DriveExists(out.drive)) return kErrPathNotFound;
  if (name.empty() || !Separator(name[0])) out.parts = SplitParts(DriveDir(out.drive));
  std::vector<std::string> parts = SplitParts(name);
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part == ".") continue;
    if (part == "..") {
      if (!out.parts.empty()) out.parts.pop_back();
      continue;
    }
    if (i + 1 == parts.size()) {
      out.device = DeviceOf(part);
      if (out.device != Device::None) break;
    }
    std::optional<std::string> dos = NormalisePart(part);
    if (!dos) return kErrBadFileName;
    out.parts.push_back(*dos);
  }
  return kErrNone;
}

Kind Classify(const std::string& path, const std::string& root, std::string& target) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return Kind::None;
  return ClassifyEntry(path, st, root, target);
}

Kind ClassifyEntry(const std::string& path, struct stat st, const std::string& root,
                   std::string& target) {
  target = path;
  if (S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (!realpath(path.c_str(), real) || stat(real, &st) != 0) return Kind::None;
    if (!Inside(real, root)) {
      // The suite's directory holds its programs as links to the installed binaries: such a
      // link is the program's file, to be found and run. It stays a link, so it is read-only
      // and no file opened on the drive (never through a link) is the binary. Any other link
      // out of the drive is refused.
      return S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) ? Kind::File : Kind::None;
    }
    target = real;
  }
  if (S_ISDIR(st.st_mode)) return Kind::Directory;
  if (S_ISREG(st.st_mode)) return Kind::File;
  return Kind::None;
}

int16_t Resolve(std::string_view name, Resolved& out) {
  out = Resolved{};
  DosPath p;
  if (int16_t code = ParsePath(name, p)) return code;
  out.drive = p.drive;
  out.device = p.device;
  if (int16_t code = DriveRoot(p.drive, out.root)) return code;
  std::string dir = out.root;
  out.exists = out.directory = true;
  size_t walk = p.parts.size() - (p.parts.empty() || p.device != Device::None ? 0 : 1);
  for (size_t i = 0; i < walk; ++i) {
    std::string entry, next;
    Kind kind;
    if (Lookup(dir, p.parts[i], out.root, entry, next, kind) != Found::Yes ||
        kind != Kind::Directory)
      return kErrPathNotFound;
    dir = next;
  }
  out.dir = out.path = out.entry = dir;
  if (walk == p.parts.size()) return kErrNone;
  out.leaf = p.parts.back();
  Kind kind = Kind::None;
  switch (Lookup(dir, out.leaf, out.root, out.entry, out.path, kind)) {
    case Found::Refused:
      return kErrPathAccess;
    case Found::No:
      out.exists = out.directory = false;
      out.path = out.entry = Child(dir, HostNameOfDos(out.leaf));
      return kErrNone;
    case Found::Yes:
      out.directory = kind == Kind::Directory;
      return kErrNone;
  }
  return kErrNone;
}

}  // namespace pc::dos::detail

namespace pc::dos {

std::optional<std::string> HostPath(std::string_view name) {
  using namespace detail;
  DosPath p;
  if (ParsePath(name, p) != kErrNone || p.device != Device::None) return std::nullopt;
  std::string root, path;
  if (DriveRoot(p.drive, root) != kErrNone) {
    // No disk: the name still stands for a place on the host, in capitals.
    path = Machine().drives.at(char('A' + p.drive)).host;
    for (const std::string& part : p.parts) path = Child(path, HostNameOfDos(part));
    return path;
  }
  path = root;
  bool missing = false;
  for (const std::string& part : p.parts) {
    if (!missing) {
      std::string entry, next;
      Kind kind;
      switch (Lookup(path, part, root, entry, next, kind)) {
        case Found::Yes:
          path = next;
          continue;
        case Found::Refused:
          return std::nullopt;
        case Found::No:
          missing = true;
          break;
      }
    }
    path = Child(path, HostNameOfDos(part));
  }
  return path;
}

bool SameFile(std::string_view a, std::string_view b) {
  auto identity = [](std::string_view name, struct stat& st) {
    detail::Resolved r;
    return detail::Resolve(name, r) == kErrNone && r.device == detail::Device::None && r.exists &&
           !r.directory && stat(r.path.c_str(), &st) == 0;
  };
  struct stat first, second;
  return identity(a, first) && identity(b, second) && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

bool IsDevice(std::string_view name) {
  detail::DosPath p;
  return detail::ParsePath(name, p) == kErrNone && p.device != detail::Device::None;
}

}  // namespace pc::dos
