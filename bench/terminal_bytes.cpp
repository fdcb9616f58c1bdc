// Bytes the terminal backend sends per frame: a one-cell change, typing one character into a
// field, and a whole repaint for comparison. The counters are the figures that matter here;
// the times are those of computing the frames.
#include <benchmark/benchmark.h>

#include <array>

#include "platform/terminal_render.h"

namespace {

using pc::term::RenderFrame;
using pc::term::Shown;
using pc::term::Style;
using pc::video::Cursor;
using Page = std::array<uint8_t, pc::video::kPageBytes>;

// Argument: 0 a terminal of 16 colours that erases in the default colours, 1 the Linux
// console (8 colours, erases in the colours set), 2 xterm (erases in the colours set and
// repeats).
Style StyleOf(const benchmark::State& state) {
  const Style kStyles[] = {
      {}, {true, true, true, true, false}, {false, false, true, true, true}};
  return kStyles[state.range(0)];
}

// A form: title bar, a panel of labelled fields, a status line.
Page FormPage() {
  Page page{};
  for (int i = 0; i < 2000; ++i) {
    int row = i / 80, col = i % 80;
    bool field = row >= 4 && row < 20 && col >= 20 && col < 60;
    page[2 * i] = uint8_t(row == 0 ? 0xCD : field ? ' ' : "Label text: "[col % 12]);
    page[2 * i + 1] = uint8_t(row == 0 || row == 24 ? 0x1F : field ? 0x70 : 0x17);
  }
  return page;
}

void BM_OneCellChange(benchmark::State& state) {
  Style style = StyleOf(state);
  Page page = FormPage();
  Shown shown;
  Cursor cursor{10, 20, 6, 7};
  RenderFrame(shown, page.data(), cursor, style);
  size_t bytes = 0;
  int n = 0;
  for (auto _ : state) {
    // A clock in the status line ticking over, away from the cursor.
    page[2 * (24 * 80 + 75)] = uint8_t('0' + n++ % 10);
    bytes += RenderFrame(shown, page.data(), cursor, style).size();
  }
  state.counters["bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
}

void BM_TypingOneCharacter(benchmark::State& state) {
  Style style = StyleOf(state);
  Page page = FormPage();
  Shown shown;
  Cursor cursor{10, 20, 6, 7};
  RenderFrame(shown, page.data(), cursor, style);
  size_t bytes = 0;
  int n = 0;
  for (auto _ : state) {
    if (cursor.col == 59) {  // the field is full: start it again, not counted
      for (int col = 20; col < 60; ++col) page[2 * (10 * 80 + col)] = ' ';
      cursor.col = 20;
      RenderFrame(shown, page.data(), cursor, style);
    }
    page[2 * (cursor.row * 80 + cursor.col)] = uint8_t('a' + n++ % 26);
    ++cursor.col;
    bytes += RenderFrame(shown, page.data(), cursor, style).size();
  }
  state.counters["bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
}

void BM_WholeRepaint(benchmark::State& state) {
  Style style = StyleOf(state);
  Page page = FormPage();
  Cursor cursor{10, 20, 6, 7};
  size_t bytes = 0;
  for (auto _ : state) {
    Shown shown;
    bytes += RenderFrame(shown, page.data(), cursor, style).size();
  }
  state.counters["bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_OneCellChange)->DenseRange(0, 2);
BENCHMARK(BM_TypingOneCharacter)->DenseRange(0, 2);
BENCHMARK(BM_WholeRepaint)->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
