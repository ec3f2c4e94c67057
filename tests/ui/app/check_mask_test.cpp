// SPDX-License-Identifier: GPL-3.0-or-later
// The mask check in the window: the question before an export that would
// cut values or lose an entry of a shared byte, and "Check Mask" in the Edit
// menu with its list.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "mask/MaskCheck.h"
#include "ui/editor/MaskProblems.h"
#include "tests/ui/app/cockpit_fixture.h"

namespace {

// Runs the export and mask check commands of the real main window against a mask that each test
// edits directly through Mask(). SetUp swaps the yes/no box for a recorder that stores the
// question and returns `answer`, so a test sets the mask and the answer, triggers the command,
// then reads `questions`, `sink.messages` and the bytes of GP2.EXE. Expected problem texts come
// from calling CheckMask on the same mask, so these tests pin how the window uses the check rather
// than most of its wording.
class CheckMaskTest : public CockpitTest {
 protected:
  void SetUp() override {
    CockpitTest::SetUp();
    LoadBandedPicture();
    main.YesNoQuestion = [this](const QString& text) {
      questions.push_back(text.toStdString());
      return answer;
    };
    // Dropped last, so the message counts in the tests start at zero whatever loading the picture
    // showed.
    sink.messages.clear();
  }
  TFormNavigator* Nav() const { return main.FormNavigator(); }
  MaskProblemsWindow* Problems() const { return main.FormMaskProblems; }
  // Opens the Edit menu with a click on the menu bar and clicks "Check Mask".
  void ClickCheckMask() {
    QMenuBar* bar = main.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(main.Edit1->menuAction()).center());
    // A failed ASSERT in this helper ends the helper only; the calling test runs on and fails at
    // its own checks.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.Edit1));
    ASSERT_TRUE(main.CheckMask1->isEnabled());
    QTest::mouseClick(main.Edit1, Qt::LeftButton, {}, main.Edit1->actionGeometry(main.CheckMask1).center());
  }
  void DoubleClickRow(int row) {
    QListWidget* list = Problems()->ListProblems;
    // visualItemRect gives viewport coordinates, so the clicks must go to the viewport and not to
    // the list widget, whose frame would shift them.
    const QRect place = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
  }

  std::vector<std::string> questions;
  // No unless a test says otherwise, so an export that asks leaves GP2.EXE alone by default.
  bool answer = false;
};

TEST_F(CheckMaskTest, ExportAsksOnlyWhenGp2WouldNotHoldTheMask) {
  struct Case {
    const char* what;
    std::function<void(CockpitMask&)> edit;
    bool asks;
  };
  const Case cases[] = {
      {"an ordinary edit", [](CockpitMask& m) { m.ItemPos[2].X += 7; }, false},
      {"an outline off the picture: the game gets what the mask says",
       [](CockpitMask& m) { m.ItemPos[3].X = 700; }, false},
      {"a value below 0", [](CockpitMask& m) { m.LedPos[1].X = -1; }, true},
      {"a byte above 255", [](CockpitMask& m) { m.LcdPos[1].X = 256; }, true},
      {"a shared byte that disagrees, as an LCD file may hold it",
       [](CockpitMask& m) {
         m.LcdPos[22].Y = 40;
         m.LcdPos[24].Y = 41;
       },
       true},
  };
  for (const Case& c : cases) {
    // Both answers are tried even for cases that ask nothing, where the answer must make no
    // difference.
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (yes ? ", Yes" : ", No"));
      // The round before may have patched the file and changed the mask, so both start again from
      // the known mask before the edit is applied.
      WriteBytes(gp2, Gp2Image(KnownMask()).bytes);
      const std::vector<std::uint8_t> before = ReadBytes(gp2);
      Mask() = KnownMask();
      c.edit(Mask());
      questions.clear();
      sink.messages.clear();
      answer = yes;
      main.PatchGP21->trigger();
      // Without a question the export goes through under either answer; with one, only Yes writes.
      const bool written = !c.asks || yes;
      ASSERT_EQ(questions.size(), c.asks ? 1u : 0u);
      if (c.asks) {
        std::string lines;
        // CheckMask may also report problems that cost nothing on export, such as an outline off
        // the picture; the question must quote only those that lose a value.
        for (const MaskProblem& p : CheckMask(Mask()))
          if (p.LostOnExport()) lines += p.text + "\n";
        EXPECT_EQ(questions[0], "GP2.EXE will not hold what the mask shows:\n\n" + lines + "\nExport anyway?");
      }
      if (written) {
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, "GP2.EXE patched succesfully.");
        EXPECT_EQ(ReadBytes(gp2), Gp2Image(Mask()).bytes);
      } else {
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_EQ(ReadBytes(gp2), before);
      }
    }
  }
}

// An LCD file made elsewhere, with a shared byte whose entries disagree:
// the load keeps both values, and the export asks before one of them is lost.
TEST_F(CheckMaskTest, AHostileLcdFileLoadsAsItIsAndTheExportAsks) {
  CockpitMask hostile = KnownMask();
  hostile.LcdPos[22].Y = 40;
  hostile.LcdPos[24].Y = 41;
  hostile.LcdPos[5].DX = 9;
  const std::string lcd = File("hostile.lcd");
  ASSERT_TRUE(MaskFileSave(lcd, hostile));
  dialogs.answers.push_back(lcd);
  main.LoadMaskfromLCDfile1->trigger();
  // The load must not even out the disagreeing pair, or the export below would have nothing to ask
  // about.
  ASSERT_EQ(Mask(), hostile);
  const std::vector<std::uint8_t> before = ReadBytes(gp2);
  answer = false;
  main.PatchGP21->trigger();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_NE(questions[0].find("LcdPos[22].Y (Car Setup [): mask 40, GP2.EXE 41"), std::string::npos) << questions[0];
  EXPECT_EQ(questions[0].find("LcdPos[5].DX"), std::string::npos);  // the game gets what the mask says
  EXPECT_EQ(ReadBytes(gp2), before);
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(CheckMaskTest, TheToolButtonAsksTheSameAndTheListStopsAtTen) {
  Mask() = KnownMask();
  // 300 does not fit a byte. Entries 2 and 7 share their Y byte but get the same value, so they do
  // not disagree and the count stays at one problem for each of the 12 entries.
  for (std::size_t n = 1; n <= 12; ++n) Mask().LcdPos[n].Y = 300;
  const std::vector<std::uint8_t> before = ReadBytes(gp2);
  QTest::mouseClick(main.SpeedButton4, Qt::LeftButton, {}, main.SpeedButton4->rect().center());
  ASSERT_EQ(questions.size(), 1u);
  const std::vector<MaskProblem> problems = CheckMask(Mask());
  ASSERT_EQ(problems.size(), 12u);
  // problems[9] is the tenth and last text shown; 12 - 10 leaves "and 2 more", and the eleventh
  // text must be absent.
  EXPECT_NE(questions[0].find(problems[9].text + "\nand 2 more\n\nExport anyway?"), std::string::npos)
      << questions[0];
  EXPECT_EQ(questions[0].find(problems[10].text), std::string::npos);
  EXPECT_EQ(ReadBytes(gp2), before);
}

// The box itself, as the user gets it: Enter takes the default, No.
TEST_F(CheckMaskTest, TheRealBoxHasNoAsItsDefault) {
  // With no handler set, the window falls back to its real message box.
  main.YesNoQuestion = nullptr;
  Mask() = KnownMask();
  Mask().LedPos[1].Y = 70000;
  const std::vector<std::uint8_t> before = ReadBytes(gp2);
  bool defaultIsNo = false;
  QString text;
  QTimer closer;
  // The trigger below blocks in the box's own event loop, so a timer started beforehand has to
  // answer it. Ticks that find no message box do nothing. What the box holds is copied out before
  // Return closes it.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
    text = box->text();
    QTest::keyClick(box, Qt::Key_Return);
  });
  closer.start(20);
  main.PatchGP21->trigger();
  closer.stop();
  EXPECT_TRUE(defaultIsNo);
  EXPECT_TRUE(text.endsWith("Export anyway?")) << text.toStdString();
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(ReadBytes(gp2), before);
}

TEST_F(CheckMaskTest, CheckMaskListsTheProblemsAndADoubleClickChoosesTheElement) {
  // A clean mask only says so.
  ClickCheckMask();
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "Information");
  EXPECT_EQ(sink.messages[0].text, "No problems found.");
  EXPECT_EQ(Problems(), nullptr);
  sink.messages.clear();

  Mask().LedPos[12].X = -3;
  Mask().LcdPos[7].Y = 5;  // 2 and 7 share Y; entry 2 is lost on export
  // 635 leaves 5 pixels of the 640 wide picture, too few for the item's outline.
  Mask().ItemPos[4] = {635, 10};
  ClickCheckMask();
  EXPECT_TRUE(sink.messages.empty());
  ASSERT_NE(Problems(), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Problems()));
  // The rows are in the order of this vector, which the loop below confirms, so an index into it
  // serves as the row to click. It stays valid through the picks because choosing an element
  // leaves the mask unchanged.
  const std::vector<MaskProblem> problems = CheckMask(Mask());
  QListWidget* list = Problems()->ListProblems;
  ASSERT_EQ(list->count(), static_cast<int>(problems.size()));
  for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->item(i)->text().toStdString(), problems[std::size_t(i)].text);
  EXPECT_EQ(Problems()->LabelSummary->text(), QString("%1 problems the game would see:").arg(problems.size()));

  struct Pick {
    std::string field;
    const char* shape;
    int kind, entry;  // the navigator's kind and the entry of its list
  };
  const Pick picks[] = {
      {"LedPos[12].X", "vlxled12", 1, 12},
      {"LcdPos[2].Y", "LCDText", 0, 2},
      {"ItemPos[4].X", "Shape_size_4", 2, 4},
  };
  for (const Pick& pick : picks) {
    SCOPED_TRACE(pick.field);
    const auto at = std::find_if(problems.begin(), problems.end(),
                                 [&](const MaskProblem& p) { return p.field == pick.field; });
    ASSERT_NE(at, problems.end());
    const CockpitMask before = Mask();
    DoubleClickRow(static_cast<int>(at - problems.begin()));
    EXPECT_EQ(main.FormSec()->SelectedShape(), S(pick.shape));
    EXPECT_EQ(Nav()->RadioGroup1ItemIndex(), pick.kind);
    const QComboBox* lists[] = {Nav()->ComboBoxLCD, Nav()->ComboBoxVLX, Nav()->ComboBoxStringLCD};
    // Entries count from 1 and combo box rows from 0: LED 12 is row 11.
    EXPECT_EQ(lists[pick.kind]->currentIndex(), pick.entry - 1);
    EXPECT_EQ(Mask(), before);  // choosing moves nothing
  }

  // The list follows every edit: LED 12 stepped back onto the picture, and
  // undone again.
  const int all = list->count();
  DoubleClickRow(0);  // LedPos[12].X, a word below 0
  ASSERT_EQ(Nav()->RadioGroup1ItemIndex(), 1);
  // Each click steps one pixel, so -3 becomes 0 after three.
  for (int i = 0; i < 3; ++i) QTest::mouseClick(Nav()->SBRight, Qt::LeftButton, {}, Nav()->SBRight->rect().center());
  ASSERT_EQ(Mask().LedPos[12].X, 0);
  // LedPos[12].X had two rows, one for being below 0 and one for lying off the picture; at 0 both
  // go.
  EXPECT_EQ(list->count(), all - 2);
  EXPECT_EQ(list->count(), static_cast<int>(CheckMask(Mask()).size()));
  main.Undo1->trigger();
  // The undo puts X below 0 again, which brings both rows back without another "Check Mask".
  EXPECT_EQ(list->count(), all);
  Problems()->close();
}

}  // namespace
