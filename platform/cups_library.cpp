// The table of libcups's functions, filled from the library once.
#include "platform/cups_library.h"

#include <dlfcn.h>

#include <type_traits>

namespace pc::printer {

namespace {

// The library's file, as the loader finds it.
constexpr const char* kCupsLibraryFile = "libcups.so.2";

struct Loaded {
  CupsLibrary functions{};
  bool whole = false;
  std::string error;
};

// Resolved by name; the first missing function is the reason the library cannot be used.
Loaded Load() {
  Loaded loaded;
  void* handle = ::dlopen(kCupsLibraryFile, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    loaded.error = ::dlerror();
    return loaded;
  }
  bool whole = true;
  auto resolve = [&](auto& pointer, const char* name) {
    void* symbol = ::dlsym(handle, name);
    if (symbol == nullptr && whole) {
      whole = false;
      loaded.error = std::string(kCupsLibraryFile) + " has no " + name;
    }
    pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(symbol);
  };
#define QVT_CUPS_RESOLVE(name) resolve(loaded.functions.name, #name);
  QVT_CUPS_FUNCTIONS(QVT_CUPS_RESOLVE)
#undef QVT_CUPS_RESOLVE
  loaded.whole = whole;
  return loaded;
}

const Loaded& Library() {
  static const Loaded loaded = Load();
  return loaded;
}

}  // namespace

const CupsLibrary* Cups() {
  return Library().whole ? &Library().functions : nullptr;
}

const std::string& CupsLibraryError() {
  return Library().error;
}

}  // namespace pc::printer
