// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every benchmark of the windows shares: a main window to hold the
// mask window, a picture with a palette, and a main() that gives the run a
// QApplication and a private LCD.INI (the windows read and write it).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "mask/lcdinout.h"
#include "ui/editor/EditorHost.h"

class BenchHost : public EditorHost {
 public:
  // 2700 x 2100 has room for the whole 4x picture; 1920 x 1080 is a common
  // desktop.
  explicit BenchHost(QSize size = {2700, 2100}) {
    area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(size);
    main.show();
    // Painting waits for the window to be on the screen (exposed).
    for (int i = 0; i < 1000 && !main.windowHandle()->isExposed(); ++i) {
      QApplication::processEvents();
      usleep(1000);
    }
  }
  void SetStatusPanel(int, const QString&) override {}
  void EnterNoCockpitState() override {}
  QMdiArea* MdiArea() override { return area; }
  QMainWindow main;
  QMdiArea* area;
};

// 640 x 480 in 256 palette colours, in diagonal bands.
inline QImage CockpitLikePicture() {
  QImage picture(640, 480, QImage::Format_Indexed8);
  QList<QRgb> colours;
  for (int i = 0; i < 256; ++i) colours << qRgb(i, (i * 3) % 256, (i * 7) % 256);
  picture.setColorTable(colours);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) picture.setPixel(x, y, static_cast<uint>((x / 4 + y / 3) % 256));
  return picture;
}

// Every item and LED outline in a row of its own, none on another, so a
// drag-over passes many of them.
inline void SpreadOutlines() {
  for (std::size_t n = 1; n <= kItemCount; ++n)
    Mask().ItemPos[n] = {25 * static_cast<int>(n), 300}, Mask().ItemSize[n] = {20, 14};
  for (std::size_t n = 1; n <= kLedCount; ++n)
    Mask().LedPos[n] = {15 * static_cast<int>(n), 100 + static_cast<int>(n)};
}

inline int RunWindowBenchmarks(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
