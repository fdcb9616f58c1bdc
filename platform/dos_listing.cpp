// The visible entries of a host directory, and the last few listings kept: every name looked
// up without regard to case and every search of a directory would otherwise read it whole.
//
// A kept listing is used again only while the directory is the one that was listed and its
// change and modification times are those of the listing (a stat, where a listing costs an
// open, two reads and a close), and for no more than a tick: on a host whose time stamps are
// coarse, a change in the same instant as the listing leaves the times as they were, and the
// tick bounds how long that goes unseen. What the program itself changes in a directory drops
// the kept listings at once, and a call that fails drops every listing that was given again
// from the keep: what the call met may be what such a listing no longer shows.
//
// Within the run of one DOS call the directory is looked at once: the look that found it on
// the way (the drive's root, a directory of the path) is the listing's look as well.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "platform/clock.h"
#include "platform/dos_internal.h"

namespace pc::dos::detail {

namespace {

constexpr int64_t kKeptNs = int64_t(1e9 / clock::kTicksPerSecond);

struct KeptListing {
  std::string dir;    // empty: no listing here
  struct stat st {};  // the directory's, taken before it was read
  int64_t listed_ns = 0;
  bool given_again = false;  // from the keep, since it was listed
  std::vector<HostEntry> entries;
};

std::array<KeptListing, 4> g_kept;
size_t g_next = 0;  // the one a new listing replaces

// The directory looked at last in the run of a DOS call, as it was then.
struct DirLook {
  std::string dir;
  struct stat st {};
  uint64_t run = 0;
};
DirLook g_look;

// The directory's stat: the one noted in the run going on, else the host's.
bool LookAt(const std::string& dir, struct stat& st) {
  if (g_call_run != 0 && g_look.run == g_call_run && g_look.dir == dir) {
    st = g_look.st;
    return true;
  }
  return stat(dir.c_str(), &st) == 0;
}

bool Same(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool StillAsListed(const KeptListing& kept, const struct stat& st) {
  return kept.st.st_dev == st.st_dev && kept.st.st_ino == st.st_ino &&
         Same(kept.st.st_mtim, st.st_mtim) && Same(kept.st.st_ctim, st.st_ctim) &&
         clock::MonotonicNs() - kept.listed_ns < kKeptNs;
}

std::vector<HostEntry> ReadDir(const std::string& dir) {
  std::vector<HostEntry> entries;
  DIR* d = opendir(dir.c_str());
  if (!d) return entries;
  while (dirent* e = readdir(d)) {
    std::optional<std::string> dos = DosNameOfHost(e->d_name);
    if (dos) entries.push_back({*dos, e->d_name});
  }
  closedir(d);
  std::sort(entries.begin(), entries.end(), [](const HostEntry& a, const HostEntry& b) {
    return a.dos != b.dos ? a.dos < b.dos : a.host < b.host;
  });
  auto same = [](const HostEntry& a, const HostEntry& b) { return a.dos == b.dos; };
  entries.erase(std::unique(entries.begin(), entries.end(), same), entries.end());
  return entries;
}

}  // namespace

std::vector<HostEntry> ListDir(const std::string& dir) {
  struct stat st;
  if (!LookAt(dir, st) || !S_ISDIR(st.st_mode)) return {};
  auto kept = std::find_if(g_kept.begin(), g_kept.end(),
                           [&](const KeptListing& k) { return k.dir == dir; });
  if (kept != g_kept.end() && StillAsListed(*kept, st)) {
    kept->given_again = true;
    return kept->entries;
  }
  if (kept == g_kept.end()) {
    kept = g_kept.begin() + ptrdiff_t(g_next);
    g_next = (g_next + 1) % g_kept.size();
  }
  *kept = KeptListing{dir, st, clock::MonotonicNs(), false, ReadDir(dir)};
  return kept->entries;
}

void NoteDirLook(const std::string& dir, const struct stat& st) {
  if (g_call_run != 0) g_look = DirLook{dir, st, g_call_run};
}

void ForgetListings() {
  g_kept = {};
  g_look = DirLook{};
}

void ForgetListingsGivenAgain() {
  for (KeptListing& kept : g_kept)
    if (kept.given_again) kept = KeptListing{};
}

}  // namespace pc::dos::detail
