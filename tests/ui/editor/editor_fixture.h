// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stand-in main window for the editing windows, and a known mask.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTest>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ui/editor/EditorHost.h"
#include "ui/editor/navigator.h"
#include "ui/editor/sec.h"
#include "mask/lcdinout.h"
#include "platform/IniFile.h"
#include "ui/kit/TShape.h"
#include "ui/kit/TSpinEdit.h"
#include "tests/support/gp2_image.h"
#include "tests/support/testenv.h"

class TestHost : public EditorHost {
 public:
  TestHost() {
    area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(1100, 720);
  }
  void SetStatusPanel(int panel, const QString& text) override {
    panels.at(static_cast<std::size_t>(panel)) = text;
  }
  void EnterNoCockpitState() override { ++noCockpitCalls; }
  QMdiArea* MdiArea() override { return area; }

  QMainWindow main;
  QMdiArea* area;
  std::array<QString, 7> panels;
  int noCockpitCalls = 0;
};

// The mask the tests start from: every item and LED at a place of its own.
inline CockpitMask KnownMask() {
  CockpitMask mask;
  mask.LcdShift = 0;
  mask.LcdPos[1] = {3, 2, 20, 5};
  for (std::size_t n = 1; n <= kItemCount; ++n) {
    const int k = static_cast<int>(n);
    mask.ItemPos[n] = {20 * k, 250 + 7 * k};
    mask.ItemSize[n] = {10 + k, 6 + k};
  }
  for (std::size_t n = 1; n <= kLedCount; ++n) {
    const int k = static_cast<int>(n);
    mask.LedPos[n] = {14 * k, 40 + 3 * k};
  }
  return mask;
}

// The mask window and the navigator over a plain picture, with the mask of
// `Gp2Image(KnownMask())` read by the navigator as it opens.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gp2 = ini.dir().file("GP2.EXE");
    WriteBytes(gp2, Gp2Image(KnownMask()).bytes);
    IniFile().WriteString("Paths", "GP2", gp2);
    host.main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.main));
    sec = TFormSec::Create(host);
    nav = TFormNavigator::Create(host);
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(20, 40, 60));
    sec->SetPicture(picture);
    sec->setWindowTitle("cockpit.pcx");
    sec->SetValuesClick();
    sec->PopupHook = [this](QMenu*, const QPoint& at) { popups.push_back(at); };
  }
  void TearDown() override {
    if (host.FormSec()) CloseEditorWindow(host.FormSec());
    host.main.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  TShape* S(const char* name) const { return sec->Shape(name); }
  QWindow* Window() const { return host.main.windowHandle(); }
  QPoint InWindow(QWidget* w, QPoint p) const { return w->mapTo(&host.main, p); }
  QPoint InWindowFromForm(QPoint p) const { return sec->mapTo(&host.main, p); }

  // A left-button drag: press at `grab` inside the shape, move through the
  // form points `path`, release at the last of them.
  void Drag(TShape* shape, QPoint grab, const std::vector<QPoint>& path) {
    const QPoint start = InWindow(shape, grab);
    QTest::mousePress(Window(), Qt::LeftButton, {}, start);
    QPoint last = start;
    for (const QPoint& p : path) {
      last = InWindowFromForm(p);
      QTest::mouseMove(Window(), last);
    }
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, last);
  }
  void Click(QWidget* w, Qt::MouseButton button, QPoint at) {
    QTest::mousePress(Window(), button, {}, InWindow(w, at));
    QTest::mouseRelease(Window(), button, {}, InWindow(w, at));
  }
  void ClickButton(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

  ScopedMask maskGuard;  // first: the program-wide mask is put back last
  ScopedIniDir ini;
  RecordingSink sink;
  std::string gp2;
  TestHost host;
  TFormSec* sec = nullptr;
  TFormNavigator* nav = nullptr;
  std::vector<QPoint> popups;
};
