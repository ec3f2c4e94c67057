// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real main window with a GP2.EXE image of a known mask configured, and
// small PCX pictures built byte by byte.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ui/app/Main.h"
#include "ui/app/UnitGlobal.h"
#include "tests/ui/app/shell_fixture.h"
#include "tests/ui/editor/editor_fixture.h"
#include "ui/editor/navigator.h"
#include "ui/editor/sec.h"
#include "mask/lcdinout.h"
#include "tests/picture/pcx_builder.h"
#include "ui/kit/TShape.h"

inline const std::string kPcxDir = std::string(VELMORA_FIXTURES) + "/pcx/";

// An 8-bit picture `width` wide (the header's largest x is width - 1) and
// `height` high: four colour bands of the trailing palette.
inline std::vector<std::uint8_t> BandedPcx(int width, int height) {
  PcxFile pcx;
  pcx.Size(width, height);
  pcx.BytesPerLine = static_cast<std::uint16_t>(width);
  std::vector<std::uint8_t> line(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) line[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>((x / 160 + y / 120) % 4);
    EncodeLine(pcx.Data, line.data(), line.size());
  }
  pcx.TrailingPalette = true;
  const std::uint8_t colours[4][3] = {{200, 16, 32}, {16, 180, 40}, {24, 40, 220}, {250, 250, 250}};
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) pcx.Palette[static_cast<std::size_t>(3 * i + c)] = colours[i][c];
  return pcx.Bytes();
}

// The colour BandedPcx gives the pixel x, y.
inline QColor BandColour(int x, int y) {
  const QColor colours[4] = {{200, 16, 32}, {16, 180, 40}, {24, 40, 220}, {250, 250, 250}};
  return colours[(x / 160 + y / 120) % 4];
}

class CockpitTest : public ShellTest {
 protected:
  void SetUp() override {
    PCXFileName.clear();
    gp2 = File("GP2.EXE");
    WriteBytes(gp2, Gp2Image(KnownMask()).bytes);
    IniFile().WriteString("Paths", "GP2", gp2);
    IniFile().WriteBool("Config", "OK", true);
    // A real box would wait for a click that never comes; a test that
    // expects the question answers it itself.
    main.UnsavedChangesQuestion = [] {
      ADD_FAILURE() << "unexpected question about unsaved changes";
      return QMessageBox::Cancel;
    };
    main.resize(1200, 800);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  }
  void TearDown() override {
    main.CloseCockpit();
    main.close();
    Flush();
  }

  std::string File(const std::string& name) const { return iniDir.dir().file(name); }
  std::string Folder() const { return iniDir.dir().path().string() + "/"; }
  static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // "Load Cockpit From PC&X File" with `file` chosen in its dialog.
  void LoadPicture(const std::string& file) {
    dialogs.answers.push_back(file);
    main.LoadCockpitFromPCXFile1->trigger();
    Flush();
  }
  // A 640 x 480 picture of colour bands, loaded.
  void LoadBandedPicture() {
    const std::string file = File("cockpit.pcx");
    WriteBytes(file, BandedPcx(640, 480));
    LoadPicture(file);
    ASSERT_NE(main.FormSec(), nullptr);
  }

  // The live editing windows of each kind (closed ones are gone after Flush).
  template <class Form>
  int Count() {
    Flush();
    int count = 0;
    for (QWidget* w : main.findChildren<QWidget*>())
      if (dynamic_cast<Form*>(w)) ++count;
    return count;
  }

  TShape* S(const QString& name) const { return main.FormSec()->Shape(name); }
  std::vector<QRect> Outlines() const {
    std::vector<QRect> places;
    for (const TShape* shape : main.FormSec()->Shapes()) places.push_back(shape->geometry());
    return places;
  }

  ScopedMask maskGuard;  // first: the program-wide mask is put back last
  TMainForm main;
  std::string gp2;
};
