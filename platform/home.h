// Where a PC lives on this machine: its home (drive C, the profile, the printed and held jobs)
// and the folder of its running memory.
#pragma once

#include <string>

namespace pc {

// $QVT_HOME when set; else ~/.qvt when the user has one; else $XDG_DATA_HOME/qvt, or
// ~/.local/share/qvt when that is unset or not an absolute path.
std::string HomeFolder();

// $XDG_RUNTIME_DIR/qvt, the suite's folder in the user's private runtime folder; empty when
// XDG_RUNTIME_DIR is unset or not an absolute path.
std::string RuntimeFolder();

// The folder of the running machine's shared memory: $XDG_RUNTIME_DIR/qvt/NAME, NAME made from
// the home's full path so that every program of one home finds the same memory and the PCs of
// two homes never share one; home/run when XDG_RUNTIME_DIR is unset or not an absolute path.
std::string RunFolder(const std::string& home);

}  // namespace pc
