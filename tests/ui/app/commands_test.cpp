// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's mask commands from their menu items and tool-bar
// buttons, the hidden line-style buttons, the damage window command and the
// two launch commands.
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

#include "ui/editor/Damage.h"
#include "launch/gamestart.h"
#include "tests/ui/app/cockpit_fixture.h"
#include "tests/support/recording_script.h"

namespace fs = std::filesystem;

namespace {

// Another mask than KnownMask(): every place moved.
CockpitMask OtherMask() {
  // Whatever is not overwritten below stays as in KnownMask(), LcdPos among it. An LCD marker
  // placed from this mask can therefore differ from one placed from KnownMask() only through
  // LcdShift.
  CockpitMask mask = KnownMask();
  mask.LcdShift = 3;
  // The item and LED tables are used from index 1, matching the numbers in the outline names
  // Shape_size_1 and vlxled1. Position and width are shifted relative to KnownMask(), and the
  // height stays as it was.
  for (std::size_t n = 1; n <= kItemCount; ++n) {
    mask.ItemPos[n].X += 5;
    mask.ItemPos[n].Y -= 9;
    mask.ItemSize[n].Width += 2;
  }
  // Each LED gets a place of its own, so two swapped entries would show up in a comparison. LED 1
  // lands at (589, 32) and LED 2 at (578, 34). The casts keep the arithmetic signed.
  for (std::size_t n = 1; n <= kLedCount; ++n) mask.LedPos[n] = {600 - 11 * static_cast<int>(n), 30 + 2 * static_cast<int>(n)};
  return mask;
}

// Each test here starts with a picture loaded, so the mask commands have outlines to move.
// Commands are driven through actions or real clicks, and the results are read from the mask, the
// outlines, the recorded dialogs and the recorded messages.
class CommandsTest : public CockpitTest {
 protected:
  // The message list is emptied last, so a test counts only the boxes of its own commands. The
  // dialog requests are not emptied: the picture's request stays at index 0, and the first dialog
  // a test opens is at index 1.
  void SetUp() override {
    CockpitTest::SetUp();
    LoadBandedPicture();
    sink.messages.clear();
  }
  // A click on a disabled button would be swallowed silently and leave the test checking nothing,
  // hence the assertion first. A failed ASSERT leaves only this helper, so the calling test still
  // runs on.
  void ClickTool(QToolButton* button) {
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  }
  // The navigator at LED 5, so a reset to the first entries shows.
  void MoveNavigatorAway() {
    TFormNavigator* nav = main.FormNavigator();
    // Combo indexes count from 0 and mask entries from 1, so index 4 means entry 5 in all three
    // lists.
    nav->ComboBoxLCD->setCurrentIndex(4);
    nav->ComboBoxVLX->setCurrentIndex(4);
    nav->ComboBoxStringLCD->setCurrentIndex(4);
    // The LED handler is called last and by hand, so the selected outline is the LED's and not one
    // belonging to the LCD lists set before it.
    nav->ComboBoxVLXChange();
    ASSERT_EQ(main.FormSec()->SelectedShape(), S("vlxled5"));
  }
  // Finds each outline by its object name and compares it with the mask entry of the same number.
  // Items are compared by position and size, LEDs by position only. EXPECT rather than ASSERT lets
  // one run report every outline that is out of place.
  void ExpectOutlinesAt(const CockpitMask& mask) {
    for (std::size_t n = 1; n <= kItemCount; ++n)
      EXPECT_EQ(S(QString("Shape_size_%1").arg(n))->geometry(),
                QRect(mask.ItemPos[n].X, mask.ItemPos[n].Y, mask.ItemSize[n].Width,
                      mask.ItemSize[n].Height))
          << "item " << n;
    for (std::size_t n = 1; n <= kLedCount; ++n)
      EXPECT_EQ(S(QString("vlxled%1").arg(n))->pos(), QPoint(mask.LedPos[n].X, mask.LedPos[n].Y))
          << "LED " << n;
  }
};

// --- LCD files -------------------------------------------------------------

TEST_F(CommandsTest, LoadMaskFromLcdFilePlacesEveryOutlineAndSelectsLcdTextOne) {
  // The file holds OtherMask() while the memory still holds the fixture's mask, so a match after
  // the load can only come from the file.
  const std::string lcd = File("other.lcd");
  ASSERT_TRUE(MaskFileSave(lcd, OtherMask()));
  MoveNavigatorAway();
  // Answers are queued before the command that opens the dialog. A dialog that finds no answer
  // waiting counts as cancelled, which other tests here rely on.
  dialogs.answers.push_back(lcd);

  ClickTool(main.SpeedButton1);

  EXPECT_TRUE(sink.messages.empty());
  ASSERT_EQ(dialogs.requests.size(), 2u);  // the picture's, then this one
  EXPECT_EQ(dialogs.requests[1].title, "Please select LCD File");
  EXPECT_EQ(dialogs.requests[1].filter, "LCD Files (*.LCD)|*.LCD");
  EXPECT_EQ(dialogs.requests[1].initialDir, gp2);  // the GP2.EXE name itself
  EXPECT_EQ(Mask(), OtherMask());
  ExpectOutlinesAt(OtherMask());
  TFormNavigator* nav = main.FormNavigator();
  // All three lists stood at index 4 before the load, so 0 shows that loading an LCD file resets
  // them. A load from GP2.EXE, by contrast, leaves the LCD entry where it was.
  EXPECT_EQ(nav->ComboBoxLCD->currentIndex(), 0);
  EXPECT_EQ(nav->ComboBoxVLX->currentIndex(), 0);
  EXPECT_EQ(nav->ComboBoxStringLCD->currentIndex(), 0);
  EXPECT_EQ(main.FormSec()->SelectedShape(), S("LCDText"));
  // List index 0 stands for LcdPos[1]. The marker's top also depends on LcdShift, so the expected
  // point needs the shift of the loaded mask, not the one that was in force before.
  const LcdEntry first = OtherMask().LcdPos[1];
  EXPECT_EQ(S("LCDText")->pos(),
            QPoint(LcdMarkerLeft(first), LcdMarkerTop(first, OtherMask().LcdShift)));
}

TEST_F(CommandsTest, FailedOrCancelledLcdLoadLeavesEveryOutlineInPlace) {
  MoveNavigatorAway();
  // With one outline away from its mask position, a command that placed the outlines again after a
  // failure would move it back and be noticed. Comparing with the mask alone would miss that.
  S("Shape_size_7")->move(333, 222);  // a place the mask does not hold
  const std::vector<QRect> before = Outlines();
  const CockpitMask mask = Mask();

  const std::string shortFile = File("short.lcd");
  // A complete mask file has 2313 bytes, so 100 bytes cannot hold one and the load has to fail.
  WriteBytes(shortFile, std::vector<std::uint8_t>(100, 7));
  dialogs.answers.push_back(shortFile);
  main.LoadMaskfromLCDfile1->trigger();
  ASSERT_EQ(sink.messages.size(), 1u);
  // rfind with start position 0 finds the text only at the very beginning, so this is a prefix
  // test. The rest of the message is free to vary, and it is printed when the check fails.
  EXPECT_EQ(sink.messages[0].text.rfind("File Load Failed", 0), 0u) << sink.messages[0].text;

  main.LoadMaskfromLCDfile1->trigger();  // cancelled
  // Still the one message from the short file: cancelling adds none. The checks that follow cover
  // both attempts together, the failed one and the cancelled one.
  EXPECT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(Outlines(), before);
  EXPECT_EQ(Mask(), mask);
  EXPECT_EQ(main.FormSec()->SelectedShape(), S("vlxled5"));
  EXPECT_EQ(main.FormNavigator()->ComboBoxVLX->currentIndex(), 4);
}

TEST_F(CommandsTest, SaveMaskWritesTheMaskInMemory) {
  // Assigning to Mask() changes the memory only and does not move the outlines. The saved file
  // must therefore come from the mask itself and not be read back from the places on screen.
  Mask() = OtherMask();
  const std::string menuFile = File("menu.lcd"), toolFile = File("tool.lcd");
  // The old file is longer than a mask file. If saving wrote over its start without cutting it
  // off, the size and byte comparisons further down would fail.
  WriteBytes(toolFile, std::vector<std::uint8_t>(5000, 0xEE));  // overwritten without a question
  dialogs.answers.push_back(menuFile);
  main.SaveMasktoLCDFile1->trigger();
  dialogs.answers.push_back(toolFile);
  ClickTool(main.SpeedButton2);

  EXPECT_TRUE(sink.messages.empty());
  const FileDialogRequest& request = dialogs.requests.back();
  EXPECT_TRUE(request.save);
  EXPECT_EQ(request.filter, "LCD Files (*.lcd)|*.lcd");
  EXPECT_EQ(request.defaultExt, ".LCD");
  EXPECT_EQ(request.initialDir, gp2);
  // Reading the files back through MaskFileLoad checks that both are valid masks, and the byte
  // comparison after the loop checks that menu item and button write the same file.
  for (const std::string& file : {menuFile, toolFile}) {
    CockpitMask read;
    ASSERT_TRUE(MaskFileLoad(file, read)) << file;
    EXPECT_EQ(read, OtherMask()) << file;
  }
  EXPECT_EQ(ReadBytes(menuFile), ReadBytes(toolFile));
  // The full size is pinned as a number, since a writer and a reader that changed together would
  // still agree in the round trip above.
  EXPECT_EQ(ReadBytes(menuFile).size(), 2313u);

  const std::string cancelled = File("never.lcd");
  main.SaveMasktoLCDFile1->trigger();
  EXPECT_FALSE(fs::exists(cancelled));
  EXPECT_TRUE(sink.messages.empty());
}

// --- GP2.EXE ---------------------------------------------------------------

// The outlines follow the load, its undo and its redo alike.
TEST_F(CommandsTest, LoadMaskFromGp2PlacesEveryOutline) {
  // Only the file changes here. The mask in memory is still the fixture's until the button is
  // clicked, which also gives the undo below something to return to.
  WriteBytes(gp2, Gp2Image(OtherMask()).bytes);
  MoveNavigatorAway();
  // The navigator was moved to list index 4, hence LcdPos[5]. The mask is a parameter because the
  // same entry has to be checked after the load, the undo and the redo, each time with that mask's
  // own shift.
  const auto expectMarkerAt = [this](const CockpitMask& mask) {
    const LcdEntry& chosen = mask.LcdPos[5];  // the navigator's LCD entry stays
    EXPECT_EQ(S("LCDText")->pos(), QPoint(LcdMarkerLeft(chosen), LcdMarkerTop(chosen, mask.LcdShift)));
  };
  ClickTool(main.SpeedButton3);
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(Mask().ItemPos, OtherMask().ItemPos);
  EXPECT_EQ(Mask().LedPos, OtherMask().LedPos);
  ExpectOutlinesAt(OtherMask());
  expectMarkerAt(OtherMask());
  // The open navigator is used again; a second one would make this count 2.
  EXPECT_EQ(Count<TFormNavigator>(), 1);
  // Undo has to bring back the outlines as well as the numbers. Restoring the mask without placing
  // the outlines again would leave them at the places of OtherMask().
  main.Undo1->trigger();
  ExpectOutlinesAt(KnownMask());
  expectMarkerAt(KnownMask());
  main.Redo1->trigger();
  ExpectOutlinesAt(OtherMask());
  expectMarkerAt(OtherMask());

  // Without a navigator a new one opens, reads the mask again and places all.
  WriteBytes(gp2, Gp2Image(KnownMask()).bytes);
  CloseEditorWindow(main.FormNavigator());
  Flush();
  // The old navigator must really be gone before the next load, otherwise that load would use it
  // again and the path that opens a new one would not be tested.
  ASSERT_EQ(main.FormNavigator(), nullptr);
  main.LoadMaskfromGP21->trigger();
  ASSERT_NE(main.FormNavigator(), nullptr);
  EXPECT_EQ(Count<TFormNavigator>(), 1);
  ExpectOutlinesAt(KnownMask());
  EXPECT_TRUE(main.SpeedButton4->isEnabled());
  EXPECT_TRUE(main.PatchGP21->isEnabled());
  EXPECT_TRUE(main.SaveMasktoLCDFile1->isEnabled());
}

TEST_F(CommandsTest, LoadMaskFromGp2WithoutAPathDoesNothingAndAMissingFileIsReportedOnce) {
  // The mask in memory differs from the one in GP2.EXE, so a load that took place after all would
  // be visible.
  Mask() = OtherMask();
  // An empty path makes the load do nothing and say nothing. The export treats the same empty path
  // as an error and shows a box.
  IniFile().WriteString("Paths", "GP2", "");
  main.LoadMaskfromGP21->trigger();
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(Mask(), OtherMask());

  IniFile().WriteString("Paths", "GP2", File("nowhere/GP2.EXE"));
  main.LoadMaskfromGP21->trigger();
  // Exactly one box: a failure must not be announced by the reading code and then again by the
  // command.
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].text.rfind("LCD Import Failed", 0), 0u) << sink.messages[0].text;
  EXPECT_TRUE(main.CockpitLoaded);
}

TEST_F(CommandsTest, LoadMaskFromGp2FindsGp2InAnyLetterCase) {
  Mask() = OtherMask();
  // On a file system that tells letter cases apart, this name matches no file directly, so the
  // command has to search the folder for GP2.EXE.
  IniFile().WriteString("Paths", "GP2", File("gp2.exe"));  // the file is GP2.EXE
  main.LoadMaskfromGP21->trigger();
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(Mask(), KnownMask());
}

TEST_F(CommandsTest, PatchGp2AndExportMaskToGp2WriteTheSameBytesAndMessages) {
  Mask() = OtherMask();
  std::vector<std::vector<std::uint8_t>> results;
  std::vector<std::vector<RecordingSink::Message>> messages;
  // Both routes to the export run from the same starting point, the menu item first and the button
  // second, and their results are compared after the loop.
  for (bool menu : {true, false}) {
    // The file is reset before each pass. Without this the second pass would find the mask already
    // written, and equal bytes would prove nothing about the button.
    WriteBytes(gp2, Gp2Image(KnownMask()).bytes);
    sink.messages.clear();
    if (menu)
      main.PatchGP21->trigger();
    else
      ClickTool(main.SpeedButton4);
    results.push_back(ReadBytes(gp2));
    messages.push_back(sink.messages);
  }
  // The whole file is compared, not just the mask, so a stray write anywhere else in GP2.EXE would
  // fail as well.
  EXPECT_EQ(results[0], Gp2Image(OtherMask()).bytes);
  EXPECT_EQ(results[1], results[0]);
  for (const auto& m : messages) {
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].caption, "Information");
    EXPECT_EQ(m[0].text, "GP2.EXE patched succesfully.");
    EXPECT_EQ(m[0].kind, MessageKind::Information);
  }
}

// A game copied from a DOS disk: GP2.EXE configured in another letter case.
TEST_F(CommandsTest, ExportFindsGp2InAnyLetterCase) {
  Mask() = OtherMask();
  IniFile().WriteString("Paths", "GP2", File("gp2.exe"));
  main.PatchGP21->trigger();
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].text, "GP2.EXE patched succesfully.");
  // Read back under the file's real name, so the patch must have gone into the existing GP2.EXE
  // and not into a new file spelled as configured.
  EXPECT_EQ(ReadBytes(gp2), Gp2Image(OtherMask()).bytes);
}

TEST_F(CommandsTest, ExportWithoutAGp2FileAsksForTheConfiguration) {
  const std::string missing = File("gone/GP2.EXE");
  // Four ways to have no usable file: the placeholder text of an unset path, a file in a folder
  // that does not exist, an empty path, and a folder. The last one exists, so testing for
  // existence alone would not be enough.
  for (const std::string& path : {std::string("No entry, please configure"), missing,
                                  std::string(), Folder()}) {
    SCOPED_TRACE(path);
    IniFile().WriteString("Paths", "GP2", path);
    for (bool menu : {true, false}) {
      sink.messages.clear();
      if (menu)
        main.PatchGP21->trigger();
      else
        ClickTool(main.SpeedButton4);
      ASSERT_EQ(sink.messages.size(), 1u);
      EXPECT_EQ(sink.messages[0].caption, "Error");
      // The character in "Can´t" is the acute accent U+00B4 and not an apostrophe, and the
      // comparison is exact.
      EXPECT_EQ(sink.messages[0].text,
                "Can\u00B4t find GP2.EXE in configured directory. Please reconfigure.");
    }
  }
  // Opening a missing file for writing could create it. The placeholder is a relative name, so
  // such a file would appear in the current folder.
  EXPECT_FALSE(fs::exists("No entry, please configure"));
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(CommandsTest, FailedExportShowsOnlyTheExportsOwnBox) {
  std::vector<std::uint8_t> tooShort(1000, 0);  // an executable far too short for GP2.EXE
  // The bytes "MZ" open a DOS executable, so the file looks right at its start and fails for its
  // length.
  tooShort[0] = 'M';
  tooShort[1] = 'Z';
  WriteBytes(gp2, tooShort);
  main.PatchGP21->trigger();
  ASSERT_EQ(sink.messages.size(), 1u);
  // The expected line breaks are LF followed by CR, twice, in that order. The single message shows
  // that the failure is not followed by a success box or a second error.
  EXPECT_EQ(sink.messages[0].text.rfind("LCD Export Failed\n\r\n\rError: File is too short", 0), 0u)
      << sink.messages[0].text;
  // The length has to be found wanting before anything is written, so a refused file keeps every
  // byte.
  EXPECT_EQ(ReadBytes(gp2), tooShort);
}

// --- VLX files -------------------------------------------------------------

TEST_F(CommandsTest, VlxImportPlacesTheLedsAlsoWhenTheDialogIsCancelled) {
  // Outlines moved and relabelled behind the mask's back, colours spoiled.
  for (std::size_t n = 1; n <= kLedCount; ++n) {
    TShape* led = S(QString("vlxled%1").arg(n));
    // All LEDs are put on one spot with a wrong hint and colour, so each property checked below
    // can only be right if the command set it again.
    led->move(1, 1);
    led->SetHint("moved");
    led->SetPenColor(QColor(1, 2, 3));
  }
  // No answer is queued, so no file is read. The command still places the LEDs from the unchanged
  // mask and renews their hints and colours.
  main.ImportMaskfromVLXfile1->trigger();  // cancelled
  EXPECT_EQ(dialogs.requests.back().title, "Please select VLX File");
  EXPECT_EQ(dialogs.requests.back().filter, "VLX Files (*.VLX)|*.VLX");
  EXPECT_EQ(dialogs.requests.back().initialDir, gp2);
  EXPECT_TRUE(sink.messages.empty());
  for (std::size_t n = 1; n <= kLedCount; ++n) {
    const TShape* led = S(QString("vlxled%1").arg(n));
    EXPECT_EQ(led->pos(), QPoint(KnownMask().LedPos[n].X, KnownMask().LedPos[n].Y)) << n;
    EXPECT_EQ(led->Hint().toStdString(), LedNames[n]) << n;
    // Only the spoiled colour is ruled out. Which colour an LED gets depends on the refresh and is
    // not fixed here.
    EXPECT_NE(led->PenColor(), QColor(1, 2, 3)) << n;
  }
}

TEST_F(CommandsTest, VlxImportTakesTheFirstTwentyNineLeds) {
  std::vector<std::uint8_t> vlx(600, 0);
  for (std::size_t n = 1; n <= kVlxLedCount; ++n) {
    // Coordinates are stored as 16-bit values, low byte first. For LED 1, x is 301, or 0x012D,
    // stored as 2D 01, and y is 103, stored as 67 00. Every x lies above 255, so a reader that
    // dropped the high byte would fail.
    const auto x = static_cast<std::uint16_t>(300 + n), y = static_cast<std::uint16_t>(100 + 3 * n);
    vlx.at(VlxLedOffsets[n].X) = static_cast<std::uint8_t>(x);
    vlx.at(VlxLedOffsets[n].X + 1) = static_cast<std::uint8_t>(x >> 8);
    vlx.at(VlxLedOffsets[n].Y) = static_cast<std::uint8_t>(y);
    vlx.at(VlxLedOffsets[n].Y + 1) = static_cast<std::uint8_t>(y >> 8);
  }
  const std::string file = File("leds.vlx");
  WriteBytes(file, vlx);
  dialogs.answers.push_back(file);
  main.ImportMaskfromVLXfile1->trigger();
  EXPECT_TRUE(sink.messages.empty());
  for (std::size_t n = 1; n <= kLedCount; ++n) {
    // LEDs beyond kVlxLedCount have no place in the file and must keep the position they had in
    // the mask.
    const QPoint expected = n <= kVlxLedCount ? QPoint(300 + static_cast<int>(n), 100 + 3 * static_cast<int>(n))
                                              : QPoint(KnownMask().LedPos[n].X, KnownMask().LedPos[n].Y);
    EXPECT_EQ(S(QString("vlxled%1").arg(n))->pos(), expected) << n;
    // Outline and mask are checked separately, since either could be updated without the other.
    EXPECT_EQ(QPoint(Mask().LedPos[n].X, Mask().LedPos[n].Y), expected) << n;
  }
  // A file that is too short is reported, and the outlines still follow the mask.
  WriteBytes(file, std::vector<std::uint8_t>(50, 0));
  // LED 1 is moved away so that its return shows the placing. It goes back to (301, 103), the
  // position from the import before, so the short file has not changed the mask.
  S("vlxled1")->move(2, 2);
  dialogs.answers.push_back(file);
  main.ImportMaskfromVLXfile1->trigger();
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].text.rfind("VLX File Import Failed", 0), 0u);
  EXPECT_EQ(S("vlxled1")->pos(), QPoint(301, 103));
}

// --- outline styles and the damage window -----------------------------------

TEST_F(CommandsTest, HiddenLineButtonsSetEveryOutlineUntilTheNextRefresh) {
  // click() works on a button that is not shown, whereas a simulated mouse click is meant for a
  // visible one.
  main.Button2->click();
  for (const TShape* shape : main.FormSec()->Shapes())
    ASSERT_EQ(shape->PenStyleValue(), TShape::PenStyle::Dot) << shape->objectName().toStdString();
  main.Button1->click();
  for (const TShape* shape : main.FormSec()->Shapes())
    ASSERT_EQ(shape->PenStyleValue(), TShape::PenStyle::Solid) << shape->objectName().toStdString();
  // Dotted lines are set once more so that the refresh has something to undo; after Button1 the
  // outlines would already be solid.
  main.Button2->click();
  main.RefreshMaskColors();  // `Mask`/`Outline` 1 by default: solid
  for (const TShape* shape : main.FormSec()->Shapes())
    ASSERT_EQ(shape->PenStyleValue(), TShape::PenStyle::Solid);
}

TEST_F(CommandsTest, DamageIndicatorOpensOneWindowWhileAMaskWindowIsOpen) {
  main.DamageIndicator1->trigger();
  QWidget* damage = main.FormDamage();
  ASSERT_NE(damage, nullptr);
  EXPECT_NE(dynamic_cast<TFormDamage*>(damage), nullptr);
  main.DamageIndicator1->trigger();
  // The same pointer together with a count of 1 shows that the second command reuses the window
  // and does not replace it or add another.
  EXPECT_EQ(main.FormDamage(), damage);
  EXPECT_EQ(Count<TFormDamage>(), 1);

  // Closing the cockpit must take the damage window along and clear the main window's pointer to
  // it, so that no later command reaches a deleted window.
  main.CloseCockpit();
  Flush();
  EXPECT_EQ(main.FormDamage(), nullptr);
  EXPECT_EQ(Count<TFormDamage>(), 0);
  // The handler is called directly because trigger() on a disabled action does nothing, which
  // would say nothing about the handler's own check.
  main.DamageIndicator1Click();  // no mask window: nothing
  EXPECT_EQ(main.FormDamage(), nullptr);
  EXPECT_EQ(Count<TFormDamage>(), 0);
}

// --- launching ---------------------------------------------------------------

class LaunchTest : public CockpitTest {
 protected:
  void SetUp() override {
    CockpitTest::SetUp();
    startFolder = fs::current_path();
  }
  void TearDown() override {
    // The current folder belongs to the whole process, so later tests would inherit it. It is
    // restored before the base class tears down, while the saved path is still at hand.
    fs::current_path(startFolder);  // "Launch GP2" changes it for good
    CockpitTest::TearDown();
  }
  fs::path startFolder;
};

TEST_F(LaunchTest, LaunchGp2StartsTheGameInItsFolderWithoutArguments) {
  // The space in the folder name would split the command if the path were passed on without care.
  fs::create_directory(File("game dir"));
  RecordingScript game(File("game dir"));
  IniFile().WriteString("Paths", "GP2", game.path());
  QTest::mouseClick(main.SpeedButton5, Qt::LeftButton);
  // canonical() resolves symbolic links on both sides, since the temporary folder may itself be
  // reached through one.
  EXPECT_EQ(game.Value("cwd"), fs::canonical(File("game dir")).string());
  EXPECT_EQ(game.Value("argc"), "0");
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(File("game dir")));
}

// A DOS GP2.EXE (it begins with "MZ") runs in DOSBox: the program of
// Paths/Dosbox, else dosbox on PATH, given the game's full name, in the
// game's folder.
TEST_F(LaunchTest, LaunchGp2RunsADosGameInDosbox) {
  fs::create_directory(File("GAME"));
  WriteBytes(File("GAME/GP2.EXE"), Gp2Image().bytes);
  const std::string game = fs::canonical(File("GAME")).string();
  fs::create_directory(File("bin"));
  RecordingScript onPath(File("bin"));
  fs::create_symlink(onPath.path(), File("bin/dosbox"));
  RecordingScript configured;
  // The stand-in first; the rest for the tools the stand-in runs.
  const ScopedEnv path("PATH", File("bin") + ":" + std::getenv("PATH"));
  struct Case {
    std::string dosboxKey;
    const RecordingScript& started;
  };
  // In the first case both programs can be found and the configured one must win. In the second
  // the key is empty, which leaves the dosbox link on PATH.
  for (const Case& c : {Case{configured.path(), configured}, Case{"", onPath}}) {
    SCOPED_TRACE(c.dosboxKey);
    // The launch before moved the process into the game's folder. Without going back, the folder
    // checks of the second case would pass even if nothing changed.
    fs::current_path(startFolder);
    fs::remove(File("bin/record.txt"));
    IniFile().WriteString("Paths", "Dosbox", c.dosboxKey);
    // Configured in another letter case, as from a DOS disk.
    IniFile().WriteString("Paths", "GP2", File("GAME/gp2.exe"));
    QTest::mouseClick(main.SpeedButton5, Qt::LeftButton);
    // The argument carries the name as it is on disk, GP2.EXE, and not the configured gp2.exe.
    EXPECT_EQ(c.started.Args(), std::vector<std::string>{File("GAME/GP2.EXE")});
    EXPECT_EQ(c.started.Value("cwd"), game);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(fs::canonical(fs::current_path()).string(), game);
  }
}

// A backslash in the game's own name is a character of that name: the game
// starts in its real folder, not in a folder named like the part before it.
TEST_F(LaunchTest, LaunchGp2OfAGameFileWhoseNameHoldsABackslash) {
  // A folder named GP2 exists beside the game file, so a backslash taken for a separator would
  // lead to a real folder and the wrong start folder would be recorded.
  fs::create_directories(File("g4/GP2"));
  const std::string gp2 = File("g4/GP2\\x.EXE");
  WriteBytes(gp2, Gp2Image().bytes);
  RecordingScript dosbox;
  IniFile().WriteString("Paths", "Dosbox", dosbox.path());
  IniFile().WriteString("Paths", "GP2", gp2);
  QTest::mouseClick(main.SpeedButton5, Qt::LeftButton);
  EXPECT_EQ(dosbox.Args(), std::vector<std::string>{gp2});
  EXPECT_EQ(dosbox.Value("cwd"), fs::canonical(File("g4")).string());
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(LaunchTest, LaunchGp2WithoutDosboxSaysSoAndStartsNothing) {
  WriteBytes(File("GP2.EXE"), Gp2Image().bytes);
  fs::create_directory(File("empty bin"));
  // PATH is replaced entirely, so a DOSBox installed on the machine running the test cannot be
  // found.
  const ScopedEnv path("PATH", File("empty bin"));
  for (const std::string& key : {std::string(), File("no-dosbox-here")}) {
    SCOPED_TRACE(key);
    sink.messages.clear();
    IniFile().WriteString("Paths", "Dosbox", key);
    main.LaunchGP21->trigger();
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].caption, "Error");
    EXPECT_EQ(sink.messages[0].text, kDosboxNotFoundText);
    EXPECT_NE(sink.messages[0].text.find("Dosbox"), std::string::npos);
    // The folder may change only once there is a program to start, so a refused launch leaves the
    // process where it was.
    EXPECT_EQ(fs::current_path(), startFolder);  // nothing was tried
  }
}

TEST_F(LaunchTest, LaunchGp2FailuresShowInAPlainBox) {
  struct Case {
    std::string path, text;
  };
  const std::string plain = File("plain.txt");
  WriteText(plain, "not a program\n");
  // Each failure has its own text: a missing file in an existing folder, a folder that is missing
  // itself, and a file that exists but is no program. All three use the plain box with the
  // application's name, unlike the "Error" box for a missing DOSBox.
  for (const Case& c : {Case{File("GP2-missing.EXE"), "Error : File not found"},
                        Case{File("no folder/GP2.EXE"), "No such file or directory"},
                        Case{plain,
                             "Attempt was made to dynamically link to a task, or there was a "
                             "sharing or network-protection error"}}) {
    SCOPED_TRACE(c.path);
    sink.messages.clear();
    IniFile().WriteString("Paths", "GP2", c.path);
    main.LaunchGP21->trigger();
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].caption, "Velmora Professional");
    EXPECT_EQ(sink.messages[0].text, c.text);
    EXPECT_EQ(sink.messages[0].kind, MessageKind::Plain);
  }
}

TEST_F(LaunchTest, GraphicsProgramGetsThePictureAsOneArgument) {
  fs::create_directory(File("tools"));
  RecordingScript paint(File("tools"));
  IniFile().WriteString("Paths", "Graphics", paint.path());
  fs::create_directory(File("my pictures"));
  // Both folder and file name hold a space, so a path split at spaces would arrive as three
  // arguments instead of one.
  const std::string picture = File("my pictures/cockpit one.pcx");
  WriteBytes(picture, BandedPcx(640, 480));
  LoadPicture(picture);
  ASSERT_TRUE(main.CockpitLoaded);

  ASSERT_TRUE(main.SpeedButton6->isEnabled());
  QTest::mouseClick(main.SpeedButton6, Qt::LeftButton);
  EXPECT_EQ(paint.Args(), std::vector<std::string>{picture});
  EXPECT_TRUE(sink.messages.empty());
  // No folder change: the program runs where Velmora is.
  EXPECT_EQ(paint.Value("cwd"), fs::canonical(startFolder).string());
}

TEST_F(LaunchTest, GraphicsProgramWithoutAPictureGetsNoArgument) {
  RecordingScript paint(iniDir.dir().path().string());
  IniFile().WriteString("Paths", "Graphics", paint.path());
  // Both sources of a picture name are emptied, the loaded cockpit and the stored location. The
  // program must then get no argument at all, not a single empty one.
  main.CloseCockpit();
  IniFile().WriteString("CurrentPCXFile", "Location", "");
  main.LaunchGraphicsProgram1->trigger();
  EXPECT_EQ(paint.Args(), std::vector<std::string>{});
  EXPECT_TRUE(sink.messages.empty());
}

// A backslash in a stored name is an ordinary character: the picture
// "sub\..\x.pcx" is handed on as it is, not as "sub/../x.pcx".
TEST_F(LaunchTest, GraphicsProgramGetsABackslashNameAsItIs) {
  RecordingScript paint(iniDir.dir().path().string());
  IniFile().WriteString("Paths", "Graphics", paint.path());
  // The test creates no such picture, so the name is handed on from LCD.INI without first looking
  // for the file.
  IniFile().WriteString("CurrentPCXFile", "Location", "sub\\..\\x.pcx");
  main.LaunchGraphicsProgram1->trigger();
  EXPECT_EQ(paint.Args(), std::vector<std::string>{"sub\\..\\x.pcx"});
}

TEST_F(LaunchTest, GraphicsProgramNotConfiguredOrNotStartable) {
  // An unset program gives the "Error" box that asks for configuration. A program that is set but
  // missing fails at the start instead and shows the plain box with the application's name.
  IniFile().WriteString("Paths", "Graphics", "");
  main.LaunchGraphicsProgram1->trigger();
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "Error");
  EXPECT_EQ(sink.messages[0].text, "Unable to launch graphics program. Please configure correctly.");
  EXPECT_EQ(sink.messages[0].kind, MessageKind::Error);

  sink.messages.clear();
  IniFile().WriteString("Paths", "Graphics", File("paint-missing"));
  main.LaunchGraphicsProgram1->trigger();
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "Velmora Professional");
  EXPECT_EQ(sink.messages[0].text, "Error : File not found");
  EXPECT_EQ(sink.messages[0].kind, MessageKind::Plain);
}

}  // namespace
