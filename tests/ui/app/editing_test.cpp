// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of mask edits, the modified mark and the question before
// unsaved edits are thrown away, on the real main window with real mouse and
// key events.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include "tests/ui/app/cockpit_fixture.h"

namespace {

class EditingTest : public CockpitTest {
 protected:
  void SetUp() override {
    CockpitTest::SetUp();
    LoadBandedPicture();
    main.UnsavedChangesQuestion = [this] {
      ++questions;
      return answer;
    };
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  }
  QWindow* Window() const { return main.windowHandle(); }
  TFormSec* Sec() const { return main.FormSec(); }
  TFormNavigator* Nav() const { return main.FormNavigator(); }

  void Drag(TShape* shape, QPoint grab, QPoint moveBy) {
    const QPoint from = shape->mapTo(&main, grab);
    QTest::mousePress(Window(), Qt::LeftButton, {}, from);
    QTest::mouseMove(Window(), from + moveBy / 2);
    QTest::mouseMove(Window(), from + moveBy);
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, from + moveBy);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(&main, static_cast<Qt::Key>(key), modifiers);
  }
  void Click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  }
  std::string Caption() const { return EditorFrame(Sec())->windowTitle().toStdString(); }
  std::string PictureCaption() const { return File("cockpit.pcx"); }

  static CockpitMask& Mask() { return ::Mask(); }

  QMessageBox::StandardButton answer = QMessageBox::Cancel;
  int questions = 0;
};

TEST_F(EditingTest, EditMenuSitsBetweenFileAndOptionsWithShortcuts) {
  const QList<QAction*> bar = main.menuBar()->actions();
  ASSERT_GE(bar.size(), 3);
  EXPECT_EQ(bar[0]->text(), "&File");
  EXPECT_EQ(bar[1]->text(), "&Edit");
  EXPECT_EQ(main.Undo1->text(), "&Undo");
  EXPECT_FALSE(main.Undo1->isEnabled());
  EXPECT_EQ(main.Undo1->shortcut(), QKeySequence("Ctrl+Z"));
  EXPECT_EQ(main.Redo1->shortcuts(),
            (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
  const std::pair<QAction*, const char*> shortcuts[] = {
      {main.LoadCockpitFromPCXFile1, "Ctrl+O"}, {main.LoadMaskfromLCDfile1, "Ctrl+L"},
      {main.SaveMasktoLCDFile1, "Ctrl+S"},      {main.LoadMaskfromGP21, "Ctrl+G"},
      {main.Exit1, "Ctrl+Q"}};
  for (const auto& [action, keys] : shortcuts) {
    SCOPED_TRACE(keys);
    EXPECT_EQ(action->shortcut(), QKeySequence(keys));
  }
}

TEST_F(EditingTest, UndoAndRedoADrag) {
  TShape* led = S("vlxled1");
  const MaskPoint start = Mask().LedPos[1];
  Drag(led, {2, 2}, {40, 25});
  const MaskPoint dropped{start.X + 40, start.Y + 25};
  ASSERT_EQ(Mask().LedPos[1], dropped);
  EXPECT_EQ(main.Undo1->text(), "&Undo Move Aid 1 LED");
  EXPECT_EQ(Caption(), PictureCaption() + " *");

  // Another element selected meanwhile: the undo shows the dragged one again.
  Nav()->ComboBoxStringLCD->setCurrentIndex(3);
  Nav()->ComboBoxStringLCDChange();
  Key(Qt::Key_Z);
  EXPECT_EQ(Mask().LedPos[1], start);
  EXPECT_EQ(led->pos(), QPoint(start.X, start.Y));
  EXPECT_EQ(Sec()->SelectedShape(), led);
  EXPECT_EQ(Nav()->RadioGroup1ItemIndex(), 1);
  EXPECT_EQ(Nav()->ComboBoxVLX->currentIndex(), 0);
  EXPECT_EQ(Nav()->SEditX->Value(), start.X);
  EXPECT_EQ(Caption(), PictureCaption());
  EXPECT_EQ(main.Redo1->text(), "&Redo Move Aid 1 LED");

  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Mask().LedPos[1], dropped);
  EXPECT_EQ(led->pos(), QPoint(dropped.X, dropped.Y));
  Key(Qt::Key_Z);
  Key(Qt::Key_Y);
  EXPECT_EQ(Mask().LedPos[1], dropped);
  EXPECT_EQ(Nav()->EditNewY->text(), QString::number(dropped.Y));
}

// While the mouse holds an outline neither Undo nor Redo runs, from the
// menu or the keys; the drop or Escape gives them back.
TEST_F(EditingTest, NoUndoOrRedoWhileAnOutlineIsHeld) {
  Drag(S("vlxled3"), {1, 1}, {10, 10});
  Drag(S("vlxled4"), {1, 1}, {10, 10});
  Key(Qt::Key_Z);  // LED 4 back: a redo is there too
  const CockpitMask before = Mask();
  ASSERT_TRUE(main.Undo1->isEnabled());
  ASSERT_TRUE(main.Redo1->isEnabled());

  TShape* led = S("vlxled1");
  const QPoint from = led->mapTo(&main, QPoint(2, 2));
  QTest::mousePress(Window(), Qt::LeftButton, {}, from);
  QTest::mouseMove(Window(), from + QPoint(15, 8));
  const QPoint held = led->pos();
  EXPECT_FALSE(main.Undo1->isEnabled());
  EXPECT_FALSE(main.Redo1->isEnabled());
  Key(Qt::Key_Z);
  Key(Qt::Key_Y);
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  main.Undo1->trigger();
  EXPECT_EQ(Mask(), before);
  EXPECT_EQ(led->pos(), held);
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, from + QPoint(15, 8));
  EXPECT_EQ(Mask().LedPos[1], (MaskPoint{before.LedPos[1].X + 15, before.LedPos[1].Y + 8}));
  EXPECT_EQ(main.Undo1->text(), "&Undo Move Aid 1 LED");
  Key(Qt::Key_Z);
  EXPECT_EQ(Mask(), before);

  // Escape ends the hold as a drop does.
  QTest::mousePress(Window(), Qt::LeftButton, {}, from);
  QTest::mouseMove(Window(), from + QPoint(5, 5));
  ASSERT_FALSE(main.Undo1->isEnabled());
  QTest::keyClick(Sec(), Qt::Key_Escape);
  EXPECT_TRUE(main.Undo1->isEnabled());
  EXPECT_TRUE(main.Redo1->isEnabled());
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, from + QPoint(5, 5));
  EXPECT_EQ(Mask(), before);

  // A resize handle holds its item as well.
  TShape* item = S("Shape_size_2");
  const QPoint inItem = item->mapTo(&main, QPoint(1, 1));
  QTest::mouseClick(Window(), Qt::LeftButton, {}, inItem);
  QWidget* handle = Sec()->Handle(3);
  ASSERT_TRUE(handle->isVisible());
  const QPoint onHandle = handle->mapTo(&main, handle->rect().center());
  QTest::mousePress(Window(), Qt::LeftButton, {}, onHandle);
  QTest::mouseMove(Window(), onHandle + QPoint(6, 0));
  EXPECT_FALSE(main.Undo1->isEnabled());
  EXPECT_FALSE(main.Redo1->isEnabled());
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, onHandle + QPoint(6, 0));
  EXPECT_EQ(Mask().ItemSize[2].Width, before.ItemSize[2].Width + 6);
  EXPECT_TRUE(main.Undo1->isEnabled());
  EXPECT_EQ(main.Undo1->text(), "&Undo Resize Gear");
}

TEST_F(EditingTest, ARunOfStepsIsOneUndoStepAndASizeStepIsItsOwn) {
  Nav()->SetRadioGroup1ItemIndex(2);
  Nav()->RadioGroup1Click();
  Nav()->ComboBoxStringLCD->setCurrentIndex(6);
  Nav()->ComboBoxStringLCDChange();
  const CockpitMask start = Mask();
  for (int i = 0; i < 3; ++i) Click(Nav()->SBRight);
  ASSERT_EQ(Mask().ItemPos[7].X, start.ItemPos[7].X + 3);
  EXPECT_EQ(main.Undo1->text(), "&Undo Move Detail Level");
  // Another value starts another step; a size step is one of its own.
  Click(Nav()->SBDown);
  Click(Nav()->SEditW->findChild<QWidget*>("TopButton"));
  Click(Nav()->SEditW->findChild<QWidget*>("TopButton"));
  ASSERT_EQ(Mask().ItemSize[7].Width, start.ItemSize[7].Width + 2);
  EXPECT_EQ(main.Undo1->text(), "&Undo Resize Detail Level");

  main.Undo1->trigger();
  main.Undo1->trigger();
  EXPECT_EQ(Mask().ItemSize[7], start.ItemSize[7]);
  main.Undo1->trigger();
  EXPECT_EQ(Mask().ItemPos[7], (MaskPoint{start.ItemPos[7].X + 3, start.ItemPos[7].Y}));
  main.Undo1->trigger();
  EXPECT_EQ(Mask(), start);
  EXPECT_EQ(S("Shape_size_7")->geometry(),
            QRect(start.ItemPos[7].X, start.ItemPos[7].Y, start.ItemSize[7].Width,
                  start.ItemSize[7].Height));
  EXPECT_EQ(Nav()->SEditX->Value(), start.ItemPos[7].X);
  EXPECT_FALSE(main.Undo1->isEnabled());
  main.Redo1->trigger();
  EXPECT_EQ(Mask().ItemPos[7].X, start.ItemPos[7].X + 3);

  // After an undo the next steps do not merge into the older ones.
  main.Undo1->trigger();
  Click(Nav()->SBRight);
  Click(Nav()->SBRight);
  main.Undo1->trigger();
  EXPECT_EQ(Mask(), start);

  // Nor do steps after the user went to another element and came back.
  Click(Nav()->SBRight);
  Nav()->ComboBoxStringLCD->setCurrentIndex(1);
  Nav()->ComboBoxStringLCDChange();
  Nav()->ComboBoxStringLCD->setCurrentIndex(6);
  Nav()->ComboBoxStringLCDChange();
  Click(Nav()->SBRight);
  main.Undo1->trigger();
  EXPECT_EQ(Mask().ItemPos[7].X, start.ItemPos[7].X + 1);
}

// Which navigator steps on one item become one undo step: the same value
// of the same element, with nothing in between.
TEST_F(EditingTest, StepsMergeOnlyWhenNothingComesBetween) {
  const auto right = [this] { Click(Nav()->SBRight); };
  const auto left = [this] { Click(Nav()->SBLeft); };
  const auto down = [this] { Click(Nav()->SBDown); };
  const auto undo = [this] { main.Undo1->trigger(); };
  const auto redo = [this] { main.Redo1->trigger(); };
  const auto save = [this] {
    dialogs.answers.push_back(File("between.lcd"));
    main.SaveMasktoLCDFile1->trigger();
  };
  const auto elsewhere = [this] {
    Nav()->ComboBoxStringLCD->setCurrentIndex(1);
    Nav()->ComboBoxStringLCDChange();
    Nav()->ComboBoxStringLCD->setCurrentIndex(6);
    Nav()->ComboBoxStringLCDChange();
  };
  // A step of another item that no window showed first.
  const auto otherItem = [this] {
    main.Editor().Step({ElementKind::Item, 8}, "x", "Move",
                       [](CockpitMask& mask) { mask.ItemPos[8].X += 1; });
  };
  struct Case {
    const char* name;
    std::vector<std::function<void()>> actions;
    int steps;  // undo steps back to the mask as it was
  };
  const Case cases[] = {
      {"one value, one run", {right, right, right}, 1},
      {"another value between", {right, down, right}, 3},
      {"undo and redo between", {right, undo, redo, right}, 2},
      {"an undone other value between", {right, down, undo, right}, 2},
      {"a save between", {right, save, right}, 2},
      {"another element between", {right, elsewhere, right}, 2},
      {"another element's step", {right, otherItem}, 2},
      {"a run back to its start", {right, right, left, left}, 0},
  };
  Nav()->SetRadioGroup1ItemIndex(2);
  Nav()->RadioGroup1Click();
  Nav()->ComboBoxStringLCD->setCurrentIndex(6);
  Nav()->ComboBoxStringLCDChange();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CockpitMask start = Mask();
    for (const auto& action : c.actions) action();
    int steps = 0;
    while (main.Undo1->isEnabled() && steps < 10) {
      main.Undo1->trigger();
      ++steps;
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(Mask(), start);
  }
}

TEST_F(EditingTest, UndoAndRedoOfAWholeMaskLoad) {
  CockpitMask other = KnownMask();
  for (std::size_t n = 1; n <= kLedCount; ++n) other.LedPos[n] = {500, 7 * static_cast<int>(n)};
  other.ItemPos[4] = {11, 12};
  const std::string lcd = File("other.lcd");
  {
    ScopedMask keep;
    Mask() = other;
    ASSERT_TRUE(MaskFileSave(lcd));
  }
  const CockpitMask start = Mask();
  dialogs.answers.push_back(lcd);
  QTest::keyClick(&main, Qt::Key_L, Qt::ControlModifier);
  ASSERT_EQ(Mask(), other);
  // A load leaves the mask as loaded: not modified.
  EXPECT_EQ(Caption(), PictureCaption());
  EXPECT_EQ(main.Undo1->text(), "&Undo Load Mask from LCD file");

  main.Undo1->trigger();
  EXPECT_EQ(Mask(), start);
  EXPECT_EQ(S("vlxled9")->pos(), QPoint(start.LedPos[9].X, start.LedPos[9].Y));
  EXPECT_EQ(S("Shape_size_4")->pos(), QPoint(start.ItemPos[4].X, start.ItemPos[4].Y));
  EXPECT_EQ(Caption(), PictureCaption() + " *");
  main.Redo1->trigger();
  EXPECT_EQ(Mask(), other);
  EXPECT_EQ(S("vlxled9")->pos(), QPoint(500, 63));
  EXPECT_EQ(Caption(), PictureCaption());
}

// After "Load Mask from GP2" a drag starts from the place just read, not
// from where the outline stood before.
TEST_F(EditingTest, ADragAfterLoadMaskFromGp2StartsAtTheLoadedPlace) {
  CockpitMask other = KnownMask();
  other.LedPos[4] = {400, 300};
  WriteBytes(gp2, Gp2Image(other).bytes);
  main.LoadMaskfromGP21->trigger();
  ASSERT_EQ(Mask().LedPos[4], other.LedPos[4]);
  Drag(S("vlxled4"), {1, 1}, {6, 3});
  EXPECT_EQ(Mask().LedPos[4], (MaskPoint{406, 303}));
}

// A VLX file replaces 29 LED places and nothing else: the import is an
// edit, asked about nowhere before it and everywhere after it.
TEST_F(EditingTest, AVlxImportIsAnEditThatKeepsEarlierEdits) {
  std::vector<std::uint8_t> vlx(474, 0);
  for (std::size_t n = 1; n <= kVlxLedCount; ++n) {
    vlx.at(VlxLedOffsets[n].X) = static_cast<std::uint8_t>(100 + n);
    vlx.at(VlxLedOffsets[n].Y) = static_cast<std::uint8_t>(50 + n);
  }
  const std::string file = File("leds.vlx");
  WriteBytes(file, vlx);
  for (const bool earlierEdit : {false, true}) {
    SCOPED_TRACE(earlierEdit ? "after an edit" : "on a saved mask");
    if (!Sec()) LoadBandedPicture();
    // LED 35 lies beyond the file's 29.
    if (earlierEdit) Drag(S("vlxled35"), {1, 1}, {20, 4});
    const CockpitMask before = Mask();
    questions = 0;
    answer = QMessageBox::Cancel;
    dialogs.answers.push_back(file);
    main.ImportMaskfromVLXfile1->trigger();
    EXPECT_EQ(questions, 0);
    ASSERT_EQ(Mask().LedPos[29], (MaskPoint{129, 79}));
    EXPECT_EQ(Mask().LedPos[35], before.LedPos[35]);
    EXPECT_EQ(Caption(), PictureCaption() + " *");
    EXPECT_EQ(main.Undo1->text(), "&Undo Import Mask from VLX file");

    // Closing asks; Cancel keeps everything.
    EditorFrame(Sec())->close();
    Flush();
    EXPECT_EQ(questions, 1);
    ASSERT_NE(Sec(), nullptr);

    // One undo takes back the import alone.
    main.Undo1->trigger();
    EXPECT_EQ(Mask(), before);
    EXPECT_EQ(S("vlxled29")->pos(), QPoint(before.LedPos[29].X, before.LedPos[29].Y));
    EXPECT_EQ(Caption(), earlierEdit ? PictureCaption() + " *" : PictureCaption());
    main.CloseCockpit();
    Flush();
  }
}

TEST_F(EditingTest, SavingAndExportingMarkTheMaskCleanAndAreNoSteps) {
  Drag(S("vlxled3"), {1, 1}, {10, 10});
  ASSERT_EQ(Caption(), PictureCaption() + " *");
  dialogs.answers.push_back(File("saved.lcd"));
  main.SaveMasktoLCDFile1->trigger();
  EXPECT_EQ(Caption(), PictureCaption());
  EXPECT_EQ(main.Undo1->text(), "&Undo Move Aid 3 LED");
  Drag(S("vlxled3"), {1, 1}, {10, 10});
  ASSERT_EQ(Caption(), PictureCaption() + " *");
  main.PatchGP21->trigger();
  EXPECT_EQ(Caption(), PictureCaption());
  // Undoing back past the save makes the mask modified again.
  main.Undo1->trigger();
  EXPECT_EQ(Caption(), PictureCaption() + " *");
}

TEST_F(EditingTest, NoQuestionWithoutEdits) {
  const std::string picture = File("cockpit.pcx");
  LoadPicture(picture);
  ASSERT_NE(Sec(), nullptr);
  CloseEditorWindow(Sec());
  Flush();
  EXPECT_EQ(Sec(), nullptr);
  LoadPicture(picture);
  main.close();
  EXPECT_FALSE(main.isVisible());
  EXPECT_EQ(questions, 0);
}

TEST_F(EditingTest, ClosingTheMaskWindowEmptiesTheUndoStack) {
  Drag(S("vlxled3"), {1, 1}, {10, 10});
  ASSERT_TRUE(main.Undo1->isEnabled());
  answer = QMessageBox::Discard;
  EditorFrame(Sec())->close();
  Flush();
  ASSERT_EQ(Sec(), nullptr);
  EXPECT_FALSE(main.Undo1->isEnabled());
  EXPECT_EQ(main.Undo1->text(), "&Undo");
}

// The View menu zooms the mask window and keeps the navigator in sight
// beside it; the next picture opens at the kept zoom.
TEST_F(EditingTest, ViewMenuZoomsAndTheNavigatorStaysBeside) {
  QWidget* frame = EditorFrame(Sec());
  QWidget* navigator = EditorFrame(Nav());
  for (int i = 0; i < 3; ++i) QTest::keyClick(&main, Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_EQ(Sec()->Zoom(), 4);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Read("Options", "Zoom") == "4"; }));  // once zooming pauses
  const int areaWidth = main.MdiArea()->viewport()->width();
  EXPECT_LE(navigator->geometry().right(), areaWidth);
  EXPECT_GE(navigator->x(), frame->geometry().right());
  QTest::keyClick(&main, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(Sec()->Zoom(), 3);
  QTest::keyClick(&main, Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(Sec()->Zoom(), 1);
  EXPECT_EQ(Sec()->size(), QSize(640, 480));
  EXPECT_EQ(navigator->x(), frame->x() + frame->width() + 10);
  main.ZoomIn1->trigger();
  LoadBandedPicture();
  EXPECT_EQ(Sec()->Zoom(), 2);
  EXPECT_EQ(Sec()->Image1->size(), QSize(1280, 960));
}

// Zoomed, the mask window follows the area when the main window is made
// smaller or larger: it still fits beside the navigator, and scrolls.
TEST_F(EditingTest, AZoomedWindowFollowsTheAreaWhenTheMainWindowIsResized) {
  for (int i = 0; i < 2; ++i) QTest::keyClick(&main, Qt::Key_Equal, Qt::ControlModifier);
  ASSERT_EQ(Sec()->Zoom(), 3);
  const QWidget* frame = EditorFrame(Sec());
  const QWidget* navigator = EditorFrame(Nav());
  const int wide = frame->width();
  main.resize(900, 650);
  QCoreApplication::processEvents();
  const QRect area = main.MdiArea()->viewport()->rect();
  EXPECT_TRUE(area.contains(frame->geometry()));
  EXPECT_TRUE(area.contains(navigator->geometry()));
  EXPECT_LT(frame->width(), wide);
  main.resize(1200, 800);
  QCoreApplication::processEvents();
  EXPECT_EQ(frame->width(), wide);
  EXPECT_EQ(navigator->x(), frame->x() + frame->width() + 10);
  EXPECT_EQ(Sec()->PicturePlace(S("vlxled1")).topLeft(),
            QPoint(Mask().LedPos[1].X, Mask().LedPos[1].Y));
}

// At 1x the windows stand where they always stood, even in the main
// window's first, small size: the mask window centred, the navigator beside
// it and centred on its height.
TEST_F(EditingTest, AtActualSizeTheWindowsKeepTheirPlacesInASmallArea) {
  main.resize(672, 525);
  QCoreApplication::processEvents();
  LoadBandedPicture();
  ASSERT_EQ(Sec()->Zoom(), 1);
  const QWidget* frame = EditorFrame(Sec());
  const QWidget* navigator = EditorFrame(Nav());
  const QSize room = main.MdiArea()->viewport()->size();
  ASSERT_LT(room.width() - frame->width(), 2 * (navigator->width() + 10));
  EXPECT_EQ(frame->pos(), QPoint(std::max(0, (room.width() - frame->width()) / 2),
                                 std::max(0, (room.height() - frame->height()) / 2)));
  EXPECT_EQ(navigator->pos(), QPoint(frame->x() + frame->width() + 10,
                                     frame->y() + (frame->height() - navigator->height()) / 2));
}

// A picture that opens at a kept zoom above 1x: the navigator, placed as it
// opens beside a window that then still filled the area, stands beside the
// fitted window again, in sight.
TEST_F(EditingTest, APictureOpenedZoomedHasTheNavigatorInSight) {
  for (const int zoom : {3, 8}) {
    SCOPED_TRACE(zoom);
    TFormSec::StoreZoom(zoom);
    LoadBandedPicture();
    ASSERT_EQ(Sec()->Zoom(), zoom);
    const QWidget* frame = EditorFrame(Sec());
    const QWidget* navigator = EditorFrame(Nav());
    EXPECT_TRUE(main.MdiArea()->viewport()->rect().contains(navigator->geometry()))
        << navigator->geometry().x() << "," << navigator->geometry().y();
    EXPECT_EQ(navigator->x(), frame->x() + frame->width() + 10);
  }
}

// Every way of throwing the edits away asks first; Save runs the save,
// Discard goes on, Cancel leaves everything as it was.
TEST_F(EditingTest, UnsavedEditsAreNeverLostSilently) {
  struct Path {
    const char* name;
    std::function<void()> run;
    std::function<bool()> wentOn;  // the path did what it does
  };
  const Path paths[] = {
      {"close the mask window", [this] { EditorFrame(Sec())->close(); },
       [this] { return Sec() == nullptr; }},
      {"load a picture",
       [this] {
         dialogs.answers.push_back(File("cockpit.pcx"));
         QTest::keyClick(&main, Qt::Key_O, Qt::ControlModifier);
       },
       [this] { return Sec() && Mask().LedPos[2] == KnownMask().LedPos[2]; }},
      {"exit", [this] { QTest::keyClick(&main, Qt::Key_Q, Qt::ControlModifier); },
       [this] { return !main.isVisible(); }},
      {"load the mask from GP2", [this] { main.LoadMaskfromGP21->trigger(); },
       [] { return Mask().LedPos[2] == KnownMask().LedPos[2]; }},
  };
  for (const Path& path : paths) {
    for (const auto choice : {QMessageBox::Cancel, QMessageBox::Save, QMessageBox::Discard}) {
      SCOPED_TRACE(std::string(path.name) + " " + std::to_string(choice));
      if (!main.isVisible()) {
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
      }
      if (!Sec()) LoadBandedPicture();
      Drag(S("vlxled2"), {1, 1}, {20, 4});
      const MaskPoint edited = Mask().LedPos[2];
      ASSERT_NE(edited, KnownMask().LedPos[2]);
      const QPointer<TFormSec> before = Sec();
      const std::string saved = File("answer.lcd");
      std::filesystem::remove(saved);
      dialogs.answers.clear();
      if (choice == QMessageBox::Save) dialogs.answers.push_back(saved);
      questions = 0;
      answer = choice;
      path.run();
      Flush();
      EXPECT_EQ(questions, 1);
      if (choice == QMessageBox::Cancel) {
        EXPECT_EQ(Sec(), before.data());
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(Mask().LedPos[2], edited);
        EXPECT_EQ(Caption(), PictureCaption() + " *");
        EXPECT_FALSE(path.wentOn());
      } else {
        EXPECT_TRUE(path.wentOn());
      }
      EXPECT_EQ(std::filesystem::exists(saved), choice == QMessageBox::Save);
      if (choice == QMessageBox::Save) {
        CockpitMask read;
        ASSERT_TRUE(MaskFileLoad(saved, read));
        EXPECT_EQ(read.LedPos[2], edited);
      }
      main.CloseCockpit();
      Flush();
    }
  }
}

// A cancelled save dialog keeps the edits and the window.
TEST_F(EditingTest, SaveWithTheDialogCancelledKeepsEverything) {
  Drag(S("vlxled2"), {1, 1}, {20, 4});
  answer = QMessageBox::Save;
  EditorFrame(Sec())->close();
  Flush();
  EXPECT_EQ(questions, 1);
  ASSERT_NE(Sec(), nullptr);
  EXPECT_EQ(Caption(), PictureCaption() + " *");
}

}  // namespace
