// The program directory of the default PC, filled from the installed shipped files.
#include "platform/provision.h"

#include <filesystem>
#include <system_error>

#include "platform/machine.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

// The DOS names of the suite's programs and their host binaries beside the running one, under
// the names they are installed with.
constexpr const char* kPrograms[][2] = {{"QVT.EXE", "qvt"},
                                        {"PRQUEUE.COM", "qvt-prqueue"},
                                        {"CHECKER.EXE", "qvt-checker"},
                                        {"HELPGEN.EXE", "qvt-helpgen"}};

}  // namespace

void ProvisionDefaultPc() {
  std::error_code ec;
  const fs::path bin = fs::read_symlink("/proc/self/exe", ec).parent_path();
  const fs::path shipped = bin.parent_path() / "share/qvt";
  if (ec || !fs::is_directory(shipped, ec)) return;
  Profile profile;
  try {
    profile = LoadProfile();
  } catch (const ProfileError&) {
    return;
  }
  auto drive = profile.drives.find('C');
  if (drive == profile.drives.end()) return;
  const DriveConfig& c = drive->second;
  // The home's own drive C is made with the home. A folder the profile names is a disk the
  // user puts in: missing, it is a drive without a disk, and a write-protected one is not
  // written.
  if (c.home_c && !c.readonly) fs::create_directories(c.host, ec);
  if (!fs::is_directory(c.host, ec) || WriteProtected(c)) return;
  const fs::path dir = fs::path(c.host) / "QVT";
  fs::create_directory(dir, ec);
  if (ec) return;
  for (const fs::directory_entry& file : fs::directory_iterator(shipped, ec)) {
    const fs::path to = dir / file.path().filename();
    if (fs::exists(fs::symlink_status(to, ec))) continue;
    // Copied under a name DOS cannot see and renamed when whole, so that a full disk never
    // leaves a cut file that would later pass for the user's.
    const fs::path part = dir / ("." + file.path().filename().string() + ".part");
    if (fs::copy_file(file.path(), part, fs::copy_options::overwrite_existing, ec))
      fs::rename(part, to, ec);
    if (ec) fs::remove(part, ec);
  }
  for (const auto& [name, binary] : kPrograms) {
    const fs::path link = dir / name;
    const fs::file_status status = fs::symlink_status(link, ec);
    if (fs::exists(status) && !fs::is_symlink(status)) continue;
    // A link that is right stays: another program of the PC may be starting through it.
    if (fs::is_symlink(status) && fs::read_symlink(link, ec) == bin / binary) continue;
    fs::remove(link, ec);
    fs::create_symlink(bin / binary, link, ec);
  }
}

}  // namespace pc
