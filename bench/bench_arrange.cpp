// SPDX-License-Identifier: GPL-3.0-or-later
// What one drag-over costs with every item and LED outline selected and
// both snaps on: all 61 outlines move, the snap looks at every other
// outline and at the painted edges, and the whole window is painted again,
// at 1x and at 4x. It must stay under 4 ms. Beside it, the same drag of one
// outline with the snaps off, the drag the design knows. The mouse events
// go to the pressed outline as the window system sends them; the paint goes
// into an image of the window's size, so it is done in full whether or not
// a screen shows the window.
#include <benchmark/benchmark.h>

#include "bench/window_bench.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMouseEvent>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "mask/lcdinout.h"
#include "ui/editor/EditorHost.h"
#include "ui/editor/sec.h"
#include "ui/kit/TShape.h"

namespace {

// Painted holes on a plain ground, as a cockpit has them for its LEDs.
QImage CockpitWithHoles() {
  QImage picture(640, 480, QImage::Format_Indexed8);
  QList<QRgb> colours;
  for (int i = 0; i < 256; ++i) colours << qRgb(i, (i * 3) % 256, (i * 7) % 256);
  picture.setColorTable(colours);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      picture.setPixel(x, y, (x % 24 < 12 && y % 20 < 8) ? 200u : static_cast<uint>((y / 60) % 4));
  return picture;
}

void Send(QWidget* to, QEvent::Type type, QPoint global, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(to->mapFromGlobal(global)), QPointF(global), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(to, &event);
}

// Arg 0: the zoom; arg 1: 1 for all 61 selected with both snaps on, 0 for
// one outline with the snaps off; arg 2: 0 paints the whole window anew,
// 1 only what the drag-over left to repaint, as the screen gets it.
void BM_DragOverRepaintSelected(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  const bool all = state.range(1) != 0;
  const bool damaged = state.range(2) != 0;
  TFormSec::StoreSnapToElements(all);
  TFormSec::StoreSnapToPicture(all);
  BenchHost host;
  TFormSec* sec = TFormSec::Create(host);
  SpreadOutlines();
  sec->SetPicture(CockpitWithHoles());
  sec->PushMaskToShapes();
  sec->SetZoom(zoom);
  sec->SetValuesClick();
  TShape* dragged = sec->Shape("Shape_size_8");
  if (all) sec->SelectAll();
  QApplication::processEvents();
  QWidget* area = sec->Image1->parentWidget();
  const QPoint press = dragged->mapToGlobal(QPoint(zoom, zoom));
  Send(dragged, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
  QImage screen(sec->size(), QImage::Format_RGB32);
  int step = 0;
  for (auto _ : state) {
    ++step;
    const QPoint over = area->mapToGlobal(QPoint((200 + step % 50) * zoom, (150 + step % 30) * zoom));
    Send(dragged, QEvent::MouseMove, over, Qt::NoButton, Qt::LeftButton);
    if (damaged) {
      // The repaint the window system asks for: the parts the moves dirtied,
      // painted into the window's backing store.
      QCoreApplication::sendPostedEvents(&host.main, QEvent::UpdateRequest);
    } else {
      sec->render(&screen);
      benchmark::DoNotOptimize(screen.constBits());
    }
  }
  Send(dragged, QEvent::MouseButtonRelease, area->mapToGlobal(QPoint(200, 150) * zoom),
       Qt::LeftButton, Qt::NoButton);
  state.counters["selected"] = static_cast<double>(sec->Selection().size());
  state.counters["window_pixels"] = sec->width() * sec->height();
  CloseEditorWindow(sec);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_DragOverRepaintSelected)
    ->ArgsProduct({{1, 4}, {0, 1}, {0, 1}})
    ->ArgNames({"zoom", "all_snapping", "damaged_only"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
