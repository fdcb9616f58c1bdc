// qvt-labels print run as a process: the bytes that reach the port of the profile, and the
// line and exit code of a run the port or the command line stops.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "tests/print_goldens.h"

namespace fs = std::filesystem;

namespace {

using labeltooltest::Read;
using labeltooltest::Record;
using labeltooltest::Result;

class LabelsPrintProgram : public labeltooltest::LabelsProgram {
 protected:
  void SetUp() override {
    LabelsProgram::SetUp();
    port_ = root_ / "lpt1.prn";
    OnPort("file:" + port_.string());
    // Ten wide, two lines, margin 5, one line between rows, two between columns, style 0.
    std::vector<Record> nine;
    for (char c = '1'; c <= '9'; ++c)
      nine.push_back(
          {std::string("K") + c, c == '2' || c == '5' || c == '9', 2, {std::string("R") + c, "x"}});
    WriteLabelFile(root_ / "c/QVT/NINE",
                   "10020501020100"
                   "1",
                   nine);
    WriteLabelFile(root_ / "c/QVT/LEE",
                   "10020501020100"
                   "1",
                   {{"LEE", false, 2, {"Ann Lee", "1 Elm St"}}});
    WriteLabelFile(root_ / "c/QVT/SIX",
                   "10060502020100"
                   "4",
                   {{"LEE", false, 6, {"Ann", "", "", "", "", "6"}}});
  }
  void OnPort(const std::string& target) { Profile("lpt1 = " + target + "\n"); }

  fs::path port_;
};

TEST_F(LabelsPrintProgram, SendsThePrintTestsStreamsToThePort) {
  // A file named by a path whose folders begin as QVT's switches /M and /V do.
  const fs::path folder = root_ / "c/QVT/MEDIA/VOL";
  fs::create_directories(folder);
  for (const char* ext : {".LBL", ".IDX"})
    fs::copy_file(root_ / "c/QVT" / (std::string("SIX") + ext),
                  folder / (std::string("SIX") + ext));
  const struct {
    std::vector<std::string> args;
    const std::string& golden;
  } cases[] = {
      {{"--key", "LEE", "--copies", "3", "--across", "2", "LEE"},
       print_goldens::kCurrentRecordThreeCopiesTwoAcross},
      {{"--marked", "--copies", "2", "--across", "4", "NINE"},
       print_goldens::kMarkedTwoFiveNineTwoCopiesFourAcross},
      {{"--lj", "--key", "LEE", "--copies", "7", "SIX"},
       print_goldens::kLaserJetSevenLabelsFourAcross},
      {{"--lj", "--key", "LEE", "--copies", "7", (folder / "six").string()},
       print_goldens::kLaserJetSevenLabelsFourAcross},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    fs::remove(port_);
    std::vector<std::string> args = {"print"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = Run(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Read(port_), c.golden);
  }
}

// QVT.CFG asks for the print queue, and no PRQUEUE is resident: the labels go straight to the
// port, and the run says so as QVT says it at its start.
TEST_F(LabelsPrintProgram, WithoutTheQueueItAsksForTheLabelsGoStraightToThePort) {
  const fs::path config = root_ / "c/QVT/QVT.CFG";
  std::string text = Read(config);
  const size_t settings = text.find("1210201ENG\"");
  ASSERT_NE(settings, std::string::npos);
  Write(config, text.replace(settings + 1, 1, "1"));  // the queue: yes
  Result r = Run({"print", "--key", "LEE", "--copies", "3", "--across", "2", "LEE"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "qvt-labels: LEE: The print queue is not loaded: printing directly\n");
  EXPECT_EQ(Read(port_), print_goldens::kCurrentRecordThreeCopiesTwoAcross);
}

// A port that cannot take the job, for real: nothing attached, a device that refuses every
// block, a port file on a full filesystem.
TEST_F(LabelsPrintProgram, APortThatFailsEndsTheRunWithItsState) {
  const fs::path full = root_ / "full";
  fs::create_directories(full);
  ASSERT_EQ(::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=4k"), 0) << "needs root";
  const std::string filler(4096, 'x');
  for (int n = 0; n < 64 && std::ofstream(full / ("fill" + std::to_string(n))) << filler; ++n) {
  }
  // A job refused once it is written out is also told by the PC, on a line of its own.
  const std::string lost = "QVTLABEL.EXE: the last print job for LPT1 was not written out whole";
  const struct {
    std::string target;
    std::string said;
  } cases[] = {
      {"none", "The printer is not ready\n"},
      {"device:" + (root_ / "no-such-printer").string(), "The printer is not ready\n"},
      {"device:/dev/full", "Printer at LPT1 not ready\n" + lost + " (device:/dev/full)\n"},
      {"file:" + (full / "lpt1.prn").string(),
       "Printer at LPT1 not ready\n" + lost + " (file:" + (full / "lpt1.prn").string() + ")\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    OnPort(c.target);
    // Labels enough to fill the port's first block.
    Result r = Run({"print", "--key", "LEE", "--copies", "99", "--across", "2", "LEE"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "qvt-labels: LEE: " + c.said);
  }
  ::umount(full.c_str());
}

TEST_F(LabelsPrintProgram, ABadCommandLinePrintsNothing) {
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string err;
  } cases[] = {
      {{"LEE"}, 2, "name --marked or --key KEY: what to print (try --help)"},
      {{"--marked", "--key", "LEE", "LEE"}, 2, "name --marked or --key, not both (try --help)"},
      {{"--marked"}, 2, "print needs one FILE (try --help)"},
      {{"--marked", "LEE", "NINE"}, 2, "print needs one FILE (try --help)"},
      {{"--marked", "--copies"}, 2, "--copies needs a value (try --help)"},
      {{"--marked", "--copies", "two", "LEE"}, 2, "--copies needs a number, not two (try --help)"},
      {{"--marked", "--copies=2", "LEE"}, 2, "unknown option --copies=2 (try --help)"},
      {{"--key", "LEE", "--across", "5", "LEE"},
       2,
       "LEE: --across 5: This value is not allowed here"},
      {{"--key", "LEE", "--copies", "99999999999", "LEE"},
       2,
       "LEE: --copies 2147483647: This value is not allowed here"},
      {{"--key", "LEE", "--margin", "99999999999999999999", "LEE"},
       2,
       "LEE: --margin 2147483647: This value is not allowed here"},
      {{"--key", "LEE", "--margin", "-99999999999999999999", "LEE"},
       2,
       "LEE: --margin -2147483648: This value is not allowed here"},
      {{"--key", "LEE", "--key", "lee", "LEE"}, 1, "LEE: --key lee: No key holds that text"},
      {{"--marked", "LEE"}, 1, "LEE: No label is marked"},
      {{"--marked", "NOPE"}, 1, "NOPE: No label file of that name was found"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += "[" + arg + "]";
    std::vector<std::string> args = {"print"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = Run(args);
    EXPECT_EQ(r.exit_code, c.exit_code) << shown;
    EXPECT_EQ(r.err, "qvt-labels: " + c.err + "\n") << shown;
    EXPECT_FALSE(fs::exists(port_)) << shown;
  }
}

}  // namespace
