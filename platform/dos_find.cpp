// Find first / next: a search walks the sorted entries of one host directory and gives those
// whose names match the 11-character template and whose attributes the mask allows.
// FindState.pattern holds the drive ("C:") and the template.
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/dos_internal.h"

namespace pc::dos {

namespace {

using detail::HostEntry;

// The entries of the directory searched last: a search goes on over what FindFirst saw.
struct Listing {
  std::string dir;
  std::vector<HostEntry> entries;
};
Listing g_listing;

const std::vector<HostEntry>& EntriesOf(const std::string& dir, const std::string& root,
                                        bool fresh) {
  if (!fresh && g_listing.dir == dir) return g_listing.entries;
  g_listing.dir = dir;
  g_listing.entries.clear();
  // Subdirectories start with their "." and ".." entries, as on a DOS disk.
  if (dir != root) g_listing.entries = {{".", ""}, {"..", ""}};
  for (HostEntry& e : detail::ListDir(dir)) g_listing.entries.push_back(std::move(e));
  return g_listing.entries;
}

int16_t NextMatch(FindState& state, FindEntry& entry, bool fresh, bool& found) {
  found = false;
  std::string root;
  if (int16_t code = detail::DriveRoot(state.pattern[0] - 'A', root)) return code;
  const std::vector<HostEntry>& entries = EntriesOf(state.host_dir, root, fresh);
  std::string_view search_template = std::string_view(state.pattern).substr(2);
  constexpr uint8_t kOnlyWhenAsked = kAttrHidden | kAttrSystem | kAttrDirectory;
  for (; state.next < entries.size(); ++state.next) {
    const HostEntry& e = entries[state.next];
    if (!detail::TemplateMatches(search_template, e.dos)) continue;
    uint8_t attributes = kAttrDirectory;
    int32_t size = 0;
    if (!e.host.empty()) {
      const std::string path = state.host_dir + "/" + e.host;
      std::string target;
      struct stat st;
      if (lstat(path.c_str(), &st) != 0) continue;
      detail::Kind kind = detail::ClassifyEntry(path, st, root, target);
      if (kind == detail::Kind::None) continue;
      const bool directory = kind == detail::Kind::Directory;
      // A link inside the drive has the attributes of where it leads.
      attributes = target == path ? detail::EntryAttributes(path, st, directory)
                                  : detail::HostAttributes(target, directory);
      // The size is the entry's own unless it is a link.
      if (kind == detail::Kind::File && (!S_ISLNK(st.st_mode) || stat(target.c_str(), &st) == 0))
        size = int32_t(std::min<off_t>(st.st_size, INT32_MAX));
    }
    if (attributes & kOnlyWhenAsked & ~state.mask) continue;
    entry = FindEntry{e.dos, attributes, size};
    ++state.next;
    found = true;
    return kErrNone;
  }
  return kErrNone;
}

// Splits a pattern into its directory ("C:\DIR\", "C:" or "") and the name pattern.
std::pair<std::string_view, std::string_view> SplitPattern(std::string_view pattern) {
  size_t cut = pattern.find_last_of("\\/");
  if (cut != std::string_view::npos) return {pattern.substr(0, cut + 1), pattern.substr(cut + 1)};
  if (pattern.size() >= 2 && pattern[1] == ':') return {pattern.substr(0, 2), pattern.substr(2)};
  return {"", pattern};
}

}  // namespace

bool FindFirst(std::string_view pattern, uint8_t mask, FindState& state, FindEntry& entry) {
  bool found = false;
  detail::AttemptOnDrive([&]() -> int16_t {
    found = false;
    state = FindState{};
    auto [dir, name] = SplitPattern(pattern);
    std::optional<std::string> search_template = detail::SearchTemplate(name);
    // Volume labels are not kept, so a search for them finds nothing.
    if (!search_template || mask == kAttrVolume) return kErrNone;
    detail::Resolved r;
    int16_t code = detail::Resolve(dir, r);
    if (code == kErrDiskNotReady) return code;
    if (code != kErrNone || r.device != detail::Device::None || !r.exists || !r.directory)
      return kErrNone;
    state.host_dir = r.path;
    state.pattern = std::string(1, char('A' + r.drive)) + ":" + *search_template;
    state.mask = mask;
    return NextMatch(state, entry, true, found);
  });
  return found;
}

bool FindNext(FindState& state, FindEntry& entry) {
  if (state.pattern.size() != 13) return false;
  bool found = false;
  detail::Attempt([&] { return NextMatch(state, entry, false, found); });
  return found;
}

}  // namespace pc::dos
