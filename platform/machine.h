// The machine profile: what the emulated PC looks like (drives, DOS, BIOS, ports).
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/printer_pdf.h"

namespace pc {

enum class Adapter {
  Mda,
  Hercules,
  Cga,
  EgaMono,
  EgaColour,
  VgaMono,
  VgaColour,
  McgaMono,
  McgaColour,
  EgaSwitch6,
  VgaMonoOnColour
};

struct DriveConfig {
  std::string host;       // host directory that holds the drive's files
  bool readonly = false;  // write-protected disk
  bool home_c = false;    // drive C in $QVT_HOME/c, named by no profile line
};

// The drive's disk is write-protected: so marked in the profile, or its host directory cannot
// be written. A directory without any write permission protects it even from root, who could
// write it anyway.
bool WriteProtected(const DriveConfig& drive);

struct PortConfig {
  std::string
      target;  // "spool:<dir>", "file:<path>", "device:<path>", "cups:<queue>", "none", "sim"
  double idle_seconds = 2;
  // A CUPS queue gets each job drawn as the printer would have put it on paper, as a PDF,
  // instead of the printer's own commands: for the printers of today that speak neither.
  bool render_pdf = false;
  // The sheet or paper size the drawn jobs are for, and the PWG name of that paper, which the
  // preview program gave when the profile was read.
  printer::DrawnPaper paper;
};

struct Profile {
  std::string source;                  // the file it was read from, empty for all defaults
  std::string home;                    // $QVT_HOME
  std::map<char, DriveConfig> drives;  // 'A'..'Z'
  int dos_version = 622;               // major * 100 + minor
  std::string dos_cwd = "C:\\QVT";
  std::string dos_path = "C:\\QVT";
  std::string dos_home = "C:\\QVT\\";
  int floppies = 1;  // floppy drives in the equipment word (0: none)
  int printers = 2;
  int serial = 1;
  Adapter adapter = Adapter::VgaColour;
  int memory_kb = 640;
  PortConfig lpt[2];
  bool sound_bell = true;
  int alt_wait_ms = 25;        // how long a lone ESC waits for the key it may prefix
  bool mouse = true;           // the terminal reports clicks and the wheel
  bool virtual_clock = false;  // tests: ticks move only when told
};

// A profile line that cannot be used: the message names the file and the line.
struct ProfileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the profile named by QVT_MACHINE, else $QVT_HOME/machine.ini; a missing file gives
// the defaults. Throws ProfileError.
Profile LoadProfile();
// Reads one profile file (empty path: defaults only) for the home directory given.
Profile LoadProfileFile(const std::string& path, const std::string& home);
// The profile in use by this process (set by Boot or by a test).
Profile& Machine();

// The BIOS equipment word that the profile describes.
uint16_t EquipmentWord(const Profile& p);

}  // namespace pc
