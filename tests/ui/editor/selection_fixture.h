// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mask window with several outlines selected by real clicks, and the
// moves, bands and keys the selection tests drive it with.
#include <functional>

#include "tests/ui/editor/editor_fixture.h"

class SelectionTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    host.main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.main));
  }
  void CtrlClick(const char* name) {
    const QPoint at = InWindow(S(name), QPoint(2, 2));
    QTest::mousePress(Window(), Qt::LeftButton, Qt::ControlModifier, at);
    QTest::mouseRelease(Window(), Qt::LeftButton, Qt::ControlModifier, at);
  }
  // A drag on the picture from `from` to `to` (picture-area points).
  void Band(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mousePress(Window(), Qt::LeftButton, modifiers, InWindow(sec->Image1, from));
    QTest::mouseMove(Window(), InWindow(sec->Image1, (from + to) / 2));
    QTest::mouseMove(Window(), InWindow(sec->Image1, to));
    QTest::mouseRelease(Window(), Qt::LeftButton, modifiers, InWindow(sec->Image1, to));
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(Window(), key, modifiers);
  }
  QStringList Selected() const {
    QStringList names;
    for (const Element& e : sec->Selection()) names << ShapeName(e);
    names.sort();
    return names;
  }
  QStringList Framed() const {
    QStringList names;
    for (TShape* shape : sec->Shapes())
      if (shape->SelectionFrame()) names << shape->objectName();
    names.sort();
    return names;
  }
  QString Primary() const { return sec->SelectedShape() ? sec->SelectedShape()->objectName() : ""; }
  // A drag of `shape` pressed at `grab` (screen pixels inside it) through
  // the screen offsets `path` from the press, each move with `modifiers`.
  void DragWith(QWidget* shape, QPoint grab, const std::vector<QPoint>& path,
                Qt::KeyboardModifiers modifiers = {}) {
    const QPoint press = InWindow(shape, grab);
    QTest::mousePress(Window(), Qt::LeftButton, {}, press);
    QPoint last = press;
    for (const QPoint& by : path) {
      last = press + by;
      QTest::mouseEvent(QTest::MouseMove, Window(), Qt::NoButton, modifiers, last);
    }
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, last);
  }
  // Places and sizes put into the mask and onto the outlines at once.
  void Place(const std::function<void(CockpitMask&)>& change) {
    change(Mask());
    sec->PushMaskToShapes();
    sec->SetValuesClick();
  }
  QPoint LedAt(std::size_t n) const { return {Mask().LedPos[n].X, Mask().LedPos[n].Y}; }
  QPoint ItemAt(std::size_t n) const { return {Mask().ItemPos[n].X, Mask().ItemPos[n].Y}; }
};
