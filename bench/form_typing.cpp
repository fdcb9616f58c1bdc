// Bytes that reach the terminal while a 36-character line is typed into a field of the form
// editor. After every key the frame is rendered as the terminal backend renders it when the
// program waits for the next key; the counters put those bytes next to the cells of video
// memory that the key changed. The times are those of the whole run, editor included.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "platform/terminal_render.h"
#include "platform/video.h"
#include "qvt/app/reset.h"
#include "qvt/printer/printer.h"
#include "qvt/state/state.h"
#include "qvt/ui/getkey.h"
#include "qvt/ui/scnsdvr.h"

namespace {

using Page = std::array<uint8_t, pc::video::kPageBytes>;

const std::string kLine = "Mrs E. Example, 12 Any Street, Town.";  // 36 characters

struct Totals {
  size_t bytes = 0, cells = 0, keys = 0;
};

int ChangedCells(const Page& before, const uint8_t* now) {
  int cells = 0;
  for (int i = 0; i < pc::video::kPageBytes; i += 2)
    cells += before[size_t(i)] != now[i] || before[size_t(i) + 1] != now[i + 1];
  return cells;
}

// One run: a fresh machine with field 1 (40 characters, row 10, column 20) holding start,
// the line typed into it from the first position, then Esc.
void TypeLine(const std::string& start, int16_t insert_mode, Totals& totals) {
  pc::BootForTest();
  qvt::ResetState();
  qvt::ForgetPrinterState();
  pc::Headless& script = pc::UseHeadless();
  qvt::CursorScan = 7;
  qvt::AttrField = 0x70;
  qvt::InsertMode = insert_mode;
  qvt::FieldDefs[1] = {10, 20, 40, 0x0002 | 0x0008, 0};
  qvt::FieldValues[1] = start;
  qvt::FieldValues[1].resize(40, ' ');
  qvt::DISPFLD2(1, 1);

  pc::term::Shown shown;
  Page last{};
  auto frame = [&] {
    const uint8_t* page = pc::video::Page();
    size_t bytes =
        pc::term::RenderFrame(shown, page, pc::video::GetCursor(), pc::term::Style{}).size();
    int cells = ChangedCells(last, page);
    std::memcpy(last.data(), page, last.size());
    return std::pair{bytes, cells};
  };
  frame();  // the screen as it stood before the first key: not counted
  // Every key after the first finds the program waiting for it: the moment the backend
  // presents the frame the key before it left.
  bool first = true;
  pc::kbd::SetKeyHook([&](const pc::kbd::KeyEvent&) {
    auto [bytes, cells] = frame();
    if (!first) {
      totals.bytes += bytes;
      totals.cells += size_t(cells);
      ++totals.keys;
    }
    first = false;
    return false;
  });
  qvt::KEYTRAPS();
  for (char c : kLine) script.Pause(1).Type(std::string(1, c));
  script.Pause(1).Key(pc::keys::kEsc);
  int16_t one = 1, also = 1, current = 1;
  qvt::SCNSDVR(one, also, current, qvt::FieldDefs, qvt::FieldValues);
  pc::kbd::SetKeyHook({});
}

void Report(benchmark::State& state, const Totals& totals) {
  double keys = double(totals.keys);
  state.counters["bytes_per_key"] = double(totals.bytes) / keys;
  state.counters["cells_per_key"] = double(totals.cells) / keys;
  state.counters["bytes_per_line"] = double(totals.bytes) / double(state.iterations());
}

// Argument: 0 insert mode, -1 overwrite mode; an empty field.
void BM_TypeLineIntoEmptyField(benchmark::State& state) {
  Totals totals;
  for (auto _ : state) TypeLine("", int16_t(state.range(0)), totals);
  Report(state, totals);
}

// Insert mode in front of a line already there: every key shifts the rest of the field.
void BM_TypeLineInFrontOfText(benchmark::State& state) {
  Totals totals;
  for (auto _ : state) TypeLine("old text", 0, totals);
  Report(state, totals);
}

BENCHMARK(BM_TypeLineIntoEmptyField)->Arg(0)->Arg(-1);
BENCHMARK(BM_TypeLineInFrontOfText);

}  // namespace

BENCHMARK_MAIN();
