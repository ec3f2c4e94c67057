// SPDX-License-Identifier: GPL-3.0-or-later
// What the mask window costs while it is edited and zoomed.
//
// A drag-over: the dragged outline moves and the whole window is painted
// again (the picture and all 62 outlines), at 1x and at 4x. One 60 Hz frame
// is 16.7 ms; this must stay well inside it. The paint goes into an image of
// the window's size, so it is done in full whether or not a screen shows it.
//
// The zoom, in a window as large as a 1920 x 1080 screen gives it: a step
// from one zoom to the next with the repaint of the view (under 8 ms), a
// full repaint of the view at 8x (under 4 ms), and the resident memory at
// 1x, at 8x and back at 1x (8x within 5 MB of 1x; back at 1x where it was).
// Their floor is BM_ViewportCopyFloor: a memcpy of the view's pixels, the
// least any repaint of the view can cost.
#include <benchmark/benchmark.h>

#include "bench/window_bench.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QScrollArea>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "ui/editor/EditorHost.h"
#include "ui/editor/sec.h"
#include "mask/lcdinout.h"
#include "ui/kit/TShape.h"

namespace {

void BM_DragOverRepaint(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  BenchHost host;
  TFormSec* sec = TFormSec::Create(host);
  SpreadOutlines();
  sec->SetPicture(CockpitLikePicture());
  sec->PushMaskToShapes();
  sec->SetZoom(zoom);
  sec->SetValuesClick();
  QApplication::processEvents();
  TShape* dragged = sec->Shape("Shape_size_8");
  QImage screen(sec->size(), QImage::Format_RGB32);
  int step = 0;
  for (auto _ : state) {
    ++step;
    const QPoint overPicture((200 + step % 50) * zoom, (150 + step % 30) * zoom);
    sec->Image1DragOver(dragged, overPicture);
    sec->render(&screen);
    benchmark::DoNotOptimize(screen.constBits());
  }
  state.counters["window_pixels"] = sec->width() * sec->height();
  CloseEditorWindow(sec);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_DragOverRepaint)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The main window of a 1920 x 1080 screen.
constexpr QSize kScreen(1920, 1080);

// A mask window over the cockpit-like picture, at 1x, painted once.
TFormSec* OpenMaskWindow(BenchHost& host) {
  TFormSec::StoreZoom(1);
  TFormSec* sec = TFormSec::Create(host);
  sec->SetPicture(CockpitLikePicture());
  sec->PushMaskToShapes();
  sec->SetValuesClick();
  QApplication::processEvents();
  return sec;
}

void CloseMaskWindow(TFormSec* sec) {
  CloseEditorWindow(sec);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The zoom step as the wheel or a key makes it: the new zoom, then the whole
// view painted, into an image of its size, so that it is painted in full
// whether or not a screen shows it.
void ZoomAndPaint(TFormSec* sec, int zoom) {
  sec->SetZoom(zoom);
  QWidget* view = sec->View->viewport();
  QImage screen(view->size(), QImage::Format_RGB32);
  view->render(&screen);
  benchmark::DoNotOptimize(screen.constBits());
}

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The floor: copying the pixels of the view at 8x once.
void BM_ViewportCopyFloor(benchmark::State& state) {
  BenchHost host(kScreen);
  TFormSec* sec = OpenMaskWindow(host);
  ZoomAndPaint(sec, 8);
  const QSize view = sec->View->viewport()->size();
  CloseMaskWindow(sec);
  const std::size_t bytes = static_cast<std::size_t>(view.width()) * static_cast<std::size_t>(view.height()) * 4;
  std::vector<unsigned char> from(bytes, 0x5a), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.counters["view_pixels"] = view.width() * view.height();
}
BENCHMARK(BM_ViewportCopyFloor)->Unit(benchmark::kMillisecond);

// A full repaint of the view at 8x: the picture part in sight and every
// outline over it.
void BM_ViewportRepaintAt8x(benchmark::State& state) {
  BenchHost host(kScreen);
  TFormSec* sec = OpenMaskWindow(host);
  ZoomAndPaint(sec, 8);
  QWidget* view = sec->View->viewport();
  QImage screen(view->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    view->render(&screen);
    benchmark::DoNotOptimize(screen.constBits());
  }
  state.counters["view_pixels"] = view->width() * view->height();
  CloseMaskWindow(sec);
}
BENCHMARK(BM_ViewportRepaintAt8x)->Unit(benchmark::kMillisecond);

// One zoom step from range(0) to range(1), with the repaint of the view.
void BM_ZoomStep(benchmark::State& state) {
  const int from = static_cast<int>(state.range(0));
  const int to = static_cast<int>(state.range(1));
  BenchHost host(kScreen);
  TFormSec* sec = OpenMaskWindow(host);
  for (auto _ : state) {
    state.PauseTiming();
    ZoomAndPaint(sec, from);
    state.ResumeTiming();
    ZoomAndPaint(sec, to);
  }
  CloseMaskWindow(sec);
}
BENCHMARK(BM_ZoomStep)
    ->Apply([](benchmark::internal::Benchmark* steps) {
      for (int z = 1; z < 8; ++z) steps->Args({z, z + 1});
      for (int z = 8; z > 1; --z) steps->Args({z, z - 1});
    })
    ->Unit(benchmark::kMillisecond);

// Resident memory at 1x, after stepping up to 8x and back down to 1x, each
// step painted as on the screen.
void BM_ZoomResidentMemory(benchmark::State& state) {
  BenchHost host(kScreen);
  TFormSec* sec = OpenMaskWindow(host);
  double at1x = 0, at8x = 0, back = 0;
  for (auto _ : state) {
    ZoomAndPaint(sec, 1);
    at1x = ResidentMegabytes();
    for (int z = 2; z <= 8; ++z) ZoomAndPaint(sec, z);
    at8x = ResidentMegabytes();
    for (int z = 7; z >= 1; --z) ZoomAndPaint(sec, z);
    back = ResidentMegabytes();
  }
  ZoomAndPaint(sec, 8);
  const QSize view = sec->View->viewport()->size();
  state.counters["rss_1x_MB"] = at1x;
  state.counters["rss_8x_minus_1x_MB"] = at8x - at1x;
  state.counters["rss_back_minus_1x_MB"] = back - at1x;
  state.counters["view_copy_MB"] = view.width() * view.height() * 4.0 / (1024.0 * 1024.0);
  CloseMaskWindow(sec);
}
BENCHMARK(BM_ZoomResidentMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
