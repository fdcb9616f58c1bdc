// qvt-labels: label files of the label program for scripts and other programs.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "labeltool/commands.h"
#include "labeltool/print.h"
#include "labeltool/say.h"
#include "platform/host_options.h"
#include "platform/pc.h"
#include "platform/provision.h"

namespace {

const labeltool::Command kCommands[] = {
    {"export", labeltool::kExportUsage, labeltool::ReadExportCommand},
    {"import", "import [--header] [--key C] [--lines C] [--split] SOURCE NAME",
     labeltool::ReadImportCommand},
    {"list", labeltool::kListUsage, labeltool::ReadListCommand},
    {"print", "print [--marked | --key KEY ...] [--copies N ...] [--lj] FILE",
     labeltool::ReadPrintCommand},
};

// After the usage lines of the commands.
const char kHelp[] =
    "       qvt-labels --help | --version\n"
    "\n"
    "Label files of QVT, the label program, for scripts and other programs.\n"
    "\n"
    "  export      every label in key order on standard output, in UTF-8: as CSV\n"
    "              with a header row (the default), --vcard 4.0 or --json\n"
    "  import      a new label file NAME from SOURCE, a CSV or vCard file\n"
    "  --header    the CSV file's first row names its columns\n"
    "  --key C     the CSV columns that make the key (\"2\", \"Name\", \"1,3\")\n"
    "  --lines C   the CSV columns that are the lines (default: all; \"1,3-5\")\n"
    "  --split     more than 300 labels go into the files NAME1, NAME2, ...\n"
    "  list        a line a label: its mark, its key and its lines\n"
    "  print       the record screen's print run of the --marked labels or of\n"
    "              --key KEY's (a run a key), to the PC's printer port\n"
    "  --copies N  also --across N, --margin N, --style N: the run's values, else\n"
    "              the print box's; --lj: with the LaserJet's commands\n"
    "\n"
    "FILE and NAME are a label file's DOS name on the PC (C:\\QVT\\ADDRESS, or ADDRESS\n"
    "in its current directory), or a path on this machine when they hold a \"/\", as\n"
    "SOURCE always is. The PC lives in $QVT_HOME as for qvt. See qvt-labels(1).\n";

std::string Usage() {
  std::string usage;
  for (const labeltool::Command& c : kCommands)
    usage += std::string(usage.empty() ? "Usage: " : "       ") + labeltool::kProgramName + " " +
             c.usage + "\n";
  return usage + kHelp;
}

// A command line that names no command, or not its one FILE: the line, exit code 2.
int UsageError(const std::string& what) {
  std::fprintf(stderr, "%s: %s (try --help)\n", labeltool::kProgramName, what.c_str());
  return 2;
}

// The command on the PC of the profile. Installed, the program first gives the default PC what
// QVT would give it at its start (C:\QVT with the shipped files), so that a script may come
// before the first start of QVT.
int RunOnThePc(int argc, char** argv, const std::function<int()>& run) {
  pc::ProvisionDefaultPc();
  return pc::RunProgram({"QVTLABEL.EXE", false}, argc, argv, run);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = labeltool::kProgramName;
  if (auto code = pc::AnswerHelpOrVersion(argc, argv, name, Usage())) return *code;
  if (argc < 2) return UsageError("no command given");
  const std::string word = argv[1];
  if (word.starts_with("--")) return pc::RefuseOption(name, word);
  const labeltool::Command* command = nullptr;
  for (const labeltool::Command& c : kCommands)
    if (word == c.name) command = &c;
  if (!command) return UsageError("unknown command " + word);
  // "qvt-labels import --help" asks what the command takes: the usage text, as --help alone.
  if (argc == 3 && std::string(argv[2]) == "--help")
    return *pc::AnswerHelpOrVersion(argc - 1, argv + 1, name, Usage());
  std::string why;
  const std::function<int()> run = command->read_words({argv + 2, argv + argc}, why);
  if (!run) return UsageError(why);
  return RunOnThePc(argc, argv, run);
}
