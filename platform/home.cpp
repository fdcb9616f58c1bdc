// The home and the run folder of a PC, found from the environment.
#include "platform/home.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace pc {

namespace fs = std::filesystem;

namespace {

// An environment variable that names a folder counts only with an absolute path in it.
const char* AbsoluteFolder(const char* variable) {
  const char* value = std::getenv(variable);
  return value && value[0] == '/' ? value : nullptr;
}

// FNV-1a: the same name for the same home in every program and every build of the suite.
uint64_t PathHash(const std::string& path) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : path) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

}  // namespace

std::string HomeFolder() {
  if (const char* home = std::getenv("QVT_HOME"); home && *home) return home;
  const char* user = std::getenv("HOME");
  const fs::path user_home = user && *user ? user : "";
  std::error_code ec;
  if (!user_home.empty() && fs::exists(user_home / ".qvt", ec)) return user_home / ".qvt";
  if (const char* data = AbsoluteFolder("XDG_DATA_HOME")) return fs::path(data) / "qvt";
  if (!user_home.empty()) return user_home / ".local/share/qvt";
  return ".qvt";
}

std::string RuntimeFolder() {
  const char* runtime = AbsoluteFolder("XDG_RUNTIME_DIR");
  return runtime ? fs::path(runtime) / "qvt" : "";
}

std::string RunFolder(const std::string& home) {
  const std::string runtime = RuntimeFolder();
  if (runtime.empty()) return fs::path(home) / "run";
  // One home written in two ways ("a/../b", a link, a last "/") is still one home.
  std::error_code ec;
  fs::path full = fs::weakly_canonical(fs::absolute(home, ec), ec).lexically_normal();
  if (!full.has_filename()) full = full.parent_path();
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(PathHash(full)));
  return fs::path(runtime) / name;
}

}  // namespace pc
