// SPDX-License-Identifier: GPL-3.0-or-later
// What the View menu's aids cost: a full repaint of the mask window at 8x
// with a marker at all 155 LCD text positions and the pixel grid, beside the
// same repaint without them; and the Elements window's filter over its 216
// rows, as one typed key runs it. The repaint must stay under 4 ms, the
// filter under 1 ms. The paint goes into an image of the window's size, so
// it is done in full whether or not a screen shows the window.
#include <benchmark/benchmark.h>

#include "bench/window_bench.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QScrollArea>
#include <QScrollBar>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "ui/editor/EditorHost.h"
#include "ui/editor/ElementsWindow.h"
#include "ui/editor/sec.h"
#include "mask/lcdinout.h"

namespace {

// The LCD text positions spread over the LCD as a cockpit has them.
void SpreadLcdPositions() {
  Mask().LcdShift = 14;
  for (std::size_t n = 1; n <= kLcdCount; ++n) {
    const int k = static_cast<int>(n);
    Mask().LcdPos[n] = {20 + k % 12 * 2, k % 5, 14 + k / 12 % 6, k % 8};
  }
}

// Arg 0: the aids off (the floor); 1: the 155 LCD markers; 2: the grid;
// 3: both.
void BM_FullRepaintAt8x(benchmark::State& state) {
  BenchHost host({1920, 1080});
  TFormSec* sec = TFormSec::Create(host);
  SpreadLcdPositions();
  sec->SetPicture(CockpitLikePicture());
  sec->PushMaskToShapes();
  sec->SetZoom(8);
  sec->SetAllLcdPositions(state.range(0) & 1);
  sec->SetPixelGrid(state.range(0) & 2);
  sec->SetValuesClick();
  // The LCD in sight: the markers are painted, not clipped away.
  sec->View->horizontalScrollBar()->setValue(220 * 8);
  sec->View->verticalScrollBar()->setValue(330 * 8);
  QApplication::processEvents();
  QImage screen(sec->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    sec->render(&screen);
    benchmark::DoNotOptimize(screen.constBits());
  }
  state.counters["window_pixels"] = sec->width() * sec->height();
  const char* labels[] = {"no aids", "155 markers", "grid", "155 markers and grid"};
  state.SetLabel(labels[state.range(0)]);
  CloseEditorWindow(sec);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_FullRepaintAt8x)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// One typed key: the filter grows from empty to "tyre choice 3" and back.
void BM_ElementsFilter(benchmark::State& state) {
  BenchHost host({1920, 1080});
  auto* window = new ElementsWindow(host);
  window->resize(560, 430);
  window->show();
  QApplication::processEvents();
  const QString text = "tyre choice 3";
  int key = 0;
  for (auto _ : state) {
    const int length = key % (2 * static_cast<int>(text.size()));
    window->ApplyFilter(text.left(length < text.size() ? length : 2 * text.size() - length));
    ++key;
  }
  delete window;
}
BENCHMARK(BM_ElementsFilter)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
