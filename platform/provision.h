// The default PC of an installed suite: its program directory made from the shipped files
// installed beside the programs.
#pragma once

namespace pc {

// When the running program is installed as PREFIX/bin/NAME with the shipped files in
// PREFIX/share/qvt, gives C:\QVT on drive C of the machine (by default $QVT_HOME/c/QVT) every
// shipped file it does not hold yet, and links QVT.EXE, PRQUEUE.COM, CHECKER.EXE and
// HELPGEN.EXE to the programs in PREFIX/bin. A file of the user's is never replaced, only a
// link. Only the default drive C in $QVT_HOME is made when missing; a folder the profile names
// must be there. Anything else (a program in its build tree, a profile that cannot be read, a
// drive without its folder, a write-protected drive) leaves the machine as it is: starting the
// PC reports what matters.
void ProvisionDefaultPc();

}  // namespace pc
