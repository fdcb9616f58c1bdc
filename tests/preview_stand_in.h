// A stand-in for the preview program, for tests of what the printer ports ask of it: a script
// that logs the arguments of each run, answers --media with the media name it was given, fails
// as the preview does for a sheet or paper it does not know when the name holds "Nowhere", and
// draws every job as a tiny PDF. The ports run it until the object goes.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/printer_pdf.h"

namespace qvttest {

class PreviewStandIn {
 public:
  static constexpr const char* kPdf = "%PDF-1.4\n%%EOF\n";

  explicit PreviewStandIn(const std::filesystem::path& dir,
                          const std::string& media = "iso_a4_210x297mm")
      : dir_(dir) {
    std::filesystem::create_directories(dir_);
    const std::filesystem::path script = dir_ / "qvtpreview";
    std::ofstream(script) << "#!/bin/sh\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '"
                          << Log().string()
                          << "'\n"
                             "echo >> '"
                          << Log().string()
                          << "'\n"
                             "for a in \"$@\"; do case $a in *Nowhere*)\n"
                             "  echo \"qvt-preview: no sheet or paper \\\"$a\\\"\" >&2; exit 1;;\n"
                             "esac; done\n"
                             "if [ \"$1\" = --media ]; then echo '"
                          << media
                          << "'; exit 0; fi\n"
                             "cat > /dev/null\n"
                             "printf '%%PDF-1.4\\n%%%%EOF\\n'\n";
    ::chmod(script.c_str(), 0755);
    pc::printer::UsePreviewProgram(script.string());
  }
  ~PreviewStandIn() {
    pc::printer::UsePreviewProgram("");
    std::filesystem::remove_all(dir_);
  }
  PreviewStandIn(const PreviewStandIn&) = delete;
  PreviewStandIn& operator=(const PreviewStandIn&) = delete;

  // The arguments of every run so far, in order.
  std::vector<std::vector<std::string>> Runs() const {
    std::vector<std::vector<std::string>> runs;
    std::ifstream log(Log());
    std::vector<std::string> run;
    for (std::string line; std::getline(log, line);) {
      if (!line.empty()) {
        run.push_back(line);
        continue;
      }
      runs.push_back(run);
      run.clear();
    }
    return runs;
  }

 private:
  std::filesystem::path Log() const { return dir_ / "runs.log"; }

  std::filesystem::path dir_;
};

}  // namespace qvttest
