// SPDX-License-Identifier: GPL-3.0-or-later
// What one drag-over costs the mask window: the dragged outline moves and
// the whole window is painted again (the picture and all 62 outlines), at
// 1x and at 4x. One 60 Hz frame is 16.7 ms; this must stay well inside it.
// The paint goes into an image of the window's size, so it is done in full
// whether or not a screen shows the window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "ui/editor/EditorHost.h"
#include "ui/editor/sec.h"
#include "mask/lcdinout.h"
#include "ui/kit/TShape.h"

namespace {

class BenchHost : public EditorHost {
 public:
  BenchHost() {
    area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(2700, 2100);  // room for the whole 4x picture
    main.show();
  }
  void SetStatusPanel(int, const QString&) override {}
  void EnterNoCockpitState() override {}
  QMdiArea* MdiArea() override { return area; }
  QMainWindow main;
  QMdiArea* area;
};

QImage CockpitLikePicture() {
  QImage picture(640, 480, QImage::Format_Indexed8);
  QList<QRgb> colours;
  for (int i = 0; i < 256; ++i) colours << qRgb(i, (i * 3) % 256, (i * 7) % 256);
  picture.setColorTable(colours);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) picture.setPixel(x, y, static_cast<uint>((x / 4 + y / 3) % 256));
  return picture;
}

void BM_DragOverRepaint(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  BenchHost host;
  TFormSec* sec = TFormSec::Create(host);
  for (std::size_t n = 1; n <= kItemCount; ++n)
    Mask().ItemPos[n] = {25 * static_cast<int>(n), 300}, Mask().ItemSize[n] = {20, 14};
  for (std::size_t n = 1; n <= kLedCount; ++n)
    Mask().LedPos[n] = {15 * static_cast<int>(n), 100 + static_cast<int>(n)};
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

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // A private LCD.INI: the colour refresh reads it, the zoom writes it.
  const std::filesystem::path ini =
      std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(ini);
  setenv("VELMORA_INI_DIR", ini.c_str(), 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(ini);
  return 0;
}
