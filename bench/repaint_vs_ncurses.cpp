// Bytes QVT sends to the terminal at its main menu against an ncurses program drawing the
// same screens: a whole repaint (what a SIGWINCH, a resume or the first frame draws), the
// first frame with the terminal's set-up, and each edit of a walk through the menu.
//
//   repaint_vs_ncurses
#include <cstdio>
#include <filesystem>

#include "bench/pty_harness.h"
#include "bench/row.h"

int main() {
  std::string scratch = bench::ScratchDir("qvt-bench-repaint");
  bench::QvtRun qvt = bench::CaptureQvt(scratch + "/home");
  if (qvt.screens.empty()) {
    std::fprintf(stderr, "QVT did not show its main menu\n");
    return 1;
  }
  std::string file = scratch + "/screens";
  bench::WriteScreens(file, qvt.screens);

  bench::PtyProgram peer;
  if (!bench::StartPeer(peer, file, qvt.screens[0])) {
    std::fprintf(stderr, "the ncurses peer did not show the main menu\n");
    return 1;
  }
  size_t first_frame = peer.bytes + peer.ReadUntilQuiet();
  peer.Send("\x0c");
  size_t repaint = peer.ReadUntilQuiet();
  bool same = bench::ScreenOf(peer.term) == qvt.screens[0];
  std::vector<size_t> edits;
  for (size_t k = 1; k < qvt.screens.size(); ++k) {
    size_t before = peer.bytes;
    peer.Send("n");
    same =
        peer.ReadUntil([&] { return bench::ScreenOf(peer.term) == qvt.screens[k]; }, 3000) && same;
    peer.ReadUntilQuiet();
    edits.push_back(peer.bytes - before);
  }
  peer.Send("q");
  peer.Stop();
  std::filesystem::remove_all(scratch);

  auto row = [](const std::string& what, size_t ours, size_t theirs) {
    std::fprintf(stderr, "%-32s %8zu %8zu %8.2f\n", what.c_str(), ours, theirs,
                 theirs ? double(ours) / double(theirs) : 0.0);
    bench::Row(what, double(ours), double(theirs), "%.0f", "B");
  };
  std::fprintf(stderr, "%-32s %8s %8s %8s\n", "bytes to the terminal", "QVT", "ncurses", "ratio");
  row("whole repaint", qvt.repaint, repaint);
  row("first frame, with the set-up", qvt.first_frame, first_frame);
  size_t ours_total = 0, theirs_total = 0;
  for (size_t k = 0; k < edits.size(); ++k) {
    row("edit: " + std::string(bench::MainMenuEdits()[k].name), qvt.edits[k], edits[k]);
    ours_total += qvt.edits[k];
    theirs_total += edits[k];
  }
  row("all edits", ours_total, theirs_total);
  if (!same) std::fprintf(stderr, "note: the peer's screens differ from QVT's\n");
  return same ? 0 : 1;
}
