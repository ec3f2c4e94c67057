// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the cockpit picture: the width test, the failures, the keys it
// writes, the windows it opens and the picture they show.
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "ui/app/VelmoraStart.h"
#include "ui/app/configure.h"
#include "ui/kit/FilenameEdit.h"
#include "tests/ui/app/cockpit_fixture.h"
#include "ui/app/init.h"
#include "tests/fixtures/pcx/cockpit_picture.h"
#include "tests/support/gp2_image.h"

namespace {

// Loads cockpit pictures through the main window and through a simulated program start, then
// checks the message boxes, the LCD.INI keys, the open windows and the mask left behind. The first
// fixture calls LoadPicture or triggers menu items, with file dialog replies queued in
// dialogs.answers. The second builds a VelmoraStart and has to go through Run, ShowMainForm and
// the splash's Timer1Timer in that order before a picture can appear. Both read boxes from sink,
// which loops clear for every case so that a count of one means one box from that load. Mask() and
// the ini file are shared state, so cases close their cockpit and set their keys again.
class LoadingTest : public CockpitTest {};

// Follows the full file name in the box, hence the leading space. The width test, the row limit
// and the command line test all expect this same text.
const std::string kWrongValues = " has incorrect values for use in GP2 or PCX file is corrupt";

TEST_F(LoadingTest, WidthWordAtOffsetEightDecides) {
  // Bytes 8 and 9 hold the last column, width minus one, low byte first. Width 640 gives 639 =
  // 0x027F, stored as 7F 02; 641 gives 640 = 0x0280, stored as 80 02.
  struct Case {
    int width;
    std::uint8_t byte8, byte9;
    bool accepted;
  };
  for (const Case& c : {Case{640, 0x7F, 0x02, true}, Case{320, 0x3F, 0x01, false},
                        Case{641, 0x80, 0x02, false}}) {
    SCOPED_TRACE(c.width);
    sink.messages.clear();
    // A known value set beforehand shows whether the load touched the key: an accepted picture
    // replaces it with its folder, a refused one leaves "/before/" standing.
    IniFile().WriteString("Paths", "LastPath", "/before/");
    const std::string file = File("w" + std::to_string(c.width) + ".pcx");
    const std::vector<std::uint8_t> bytes = BandedPcx(c.width, 480);
    // Confirms that the generated header holds the intended word, so a wrong result further down
    // cannot come from the test data.
    ASSERT_EQ(bytes[8], c.byte8);
    ASSERT_EQ(bytes[9], c.byte9);
    WriteBytes(file, bytes);

    LoadPicture(file);

    // The name is recorded for refused pictures too, so Location is written whatever the width
    // test decides. LastPath moves only for an accepted picture.
    EXPECT_EQ(Read("CurrentPCXFile", "Location"), file);
    EXPECT_EQ(main.CockpitLoaded, c.accepted);
    EXPECT_EQ(main.FormSec() != nullptr, c.accepted);
    EXPECT_EQ(main.FormNavigator() != nullptr, c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(sink.messages.empty());
      EXPECT_EQ(Read("Paths", "LastPath"), Folder());
    } else {
      ASSERT_EQ(sink.messages.size(), 1u);
      EXPECT_EQ(sink.messages[0].caption, "Error");
      EXPECT_EQ(sink.messages[0].text, file + kWrongValues);
      EXPECT_EQ(sink.messages[0].kind, MessageKind::Error);
      EXPECT_EQ(Read("Paths", "LastPath"), "/before/");
    }
    // The first case opens a cockpit and the next two expect none, so it must be closed before the
    // loop goes on.
    main.CloseCockpit();
  }
}

TEST_F(LoadingTest, MoreThan2048RowsAreRefusedBeforeDecoding) {
  // 640 x 65535 at 24 bits claimed by a header with two bytes of data: the
  // header alone decides, nothing is decoded.
  PcxFile tall;
  // Three planes of 8 bits at 640 bytes a line make 1920 bytes a row. For 65535 rows that is
  // 125,827,200 bytes, which a decoder would have to set aside if the header were not checked
  // first.
  tall.BitsPerPlane = 8;
  tall.Planes = 3;
  tall.Size(640, 65535);
  tall.BytesPerLine = 640;
  // One PCX run: 0xFF has its two top bits set and a count of 63 in the rest, so this stands for
  // 63 zero bytes, far short of even one row.
  tall.Data = {0xFF, 0};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool accepted;
  };
  // The limit is tried on both sides, 2048 rows accepted and 2049 refused, with the same box as a
  // wrong width.
  for (const Case& c : {Case{"rows2048.pcx", BandedPcx(640, 2048), true},
                        Case{"rows2049.pcx", BandedPcx(640, 2049), false}, Case{"tall.pcx", tall.Bytes(), false}}) {
    SCOPED_TRACE(c.name);
    sink.messages.clear();
    const std::string file = File(c.name);
    WriteBytes(file, c.bytes);
    LoadPicture(file);
    EXPECT_EQ(main.CockpitLoaded, c.accepted);
    EXPECT_EQ(main.FormSec() != nullptr, c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(sink.messages.empty());
      // An accepted tall picture keeps all its rows; it is not cut to the 480 rows of the visible
      // area.
      EXPECT_EQ(main.FormSec()->Picture().size(), QSize(640, 2048));
    } else {
      ASSERT_EQ(sink.messages.size(), 1u);
      EXPECT_EQ(sink.messages[0].caption, "Error");
      EXPECT_EQ(sink.messages[0].text, file + kWrongValues);
    }
    main.CloseCockpit();
  }
}

TEST_F(LoadingTest, UnreadableFileEndsInTheStandardErrorBox) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // False leaves the file absent, so the failure comes from opening it and not from reading it.
    bool create;
    const char* text;
  };
  const std::vector<std::uint8_t> whole = BandedPcx(640, 480);
  // Bytes 0 to 8 only: the file ends between the two halves of the width word, after its low byte
  // and before its high byte at offset 9.
  const std::vector<std::uint8_t> nine(whole.begin(), whole.begin() + 9);
  for (const Case& c : {Case{"missing.pcx", {}, false, "File not found"},
                        Case{"nine.pcx", nine, true, "Read beyond end of file"},
                        Case{"empty.pcx", {}, true, "Read beyond end of file"}}) {
    SCOPED_TRACE(c.name);
    sink.messages.clear();
    const std::string file = File(c.name);
    if (c.create) WriteBytes(file, c.bytes);
    LoadPicture(file);
    ASSERT_EQ(sink.messages.size(), 1u);
    // The caption is the program's name and not "Error": these failures arrive in the standard
    // box, unlike the refusals of the width and row tests.
    EXPECT_EQ(sink.messages[0].caption, "Velmora Professional");
    EXPECT_EQ(sink.messages[0].text, c.text);
    // Location already names the file although it could not be read, while LastPath was never
    // created.
    EXPECT_EQ(Read("CurrentPCXFile", "Location"), file);
    EXPECT_EQ(Read("Paths", "LastPath"), "<absent>");
    EXPECT_FALSE(main.CockpitLoaded);
    EXPECT_EQ(Count<TFormSec>(), 0);
    EXPECT_EQ(Count<TFormNavigator>(), 0);
  }
}

// A name with a line break would write lines of its own into LCD.INI, here
// a [Paths] block naming another graphics program. It is refused before
// anything is written.
TEST_F(LoadingTest, PictureNameWithALineBreakIsRefusedBeforeAnyWrite) {
  for (const char* breakText : {"\n", "\r", "\r\n"}) {
    // PrintToString shows the break as an escape, so the trace names the case visibly and stays on
    // one line.
    SCOPED_TRACE(testing::PrintToString(breakText));
    sink.messages.clear();
    // The name uses backslashes in the Graphics value because a slash would split it into folders
    // and the file could not be created in the test folder.
    const std::string file = File(std::string("cockpit.pcx") + breakText + "[Paths]" + breakText +
                                  "Graphics=\\tmp\\evil.sh");
    // The file really exists and holds a good picture, so only its name can be the cause of the
    // refusal.
    WriteBytes(file, BandedPcx(640, 480));
    // The whole text of the ini file is compared and not single keys, so a stray line in any
    // section would show, Location included.
    const std::string before = ReadText(iniDir.iniPath());
    LoadPicture(file);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].caption, "Error");
    EXPECT_EQ(sink.messages[0].text, TMainForm::kPictureNameLineBreakText);
    EXPECT_EQ(ReadText(iniDir.iniPath()), before);
    EXPECT_EQ(Read("Paths", "Graphics"), "<absent>");
    EXPECT_FALSE(main.CockpitLoaded);
    EXPECT_EQ(Count<TFormSec>(), 0);
  }
}

// A FIFO never blocks the load: it fails at once, as a folder does.
TEST_F(LoadingTest, PictureThatIsNotAFileFailsAtOnce) {
  // Nobody ever writes to this FIFO. An ordinary open for reading would wait for a writer without
  // end.
  ASSERT_EQ(::mkfifo(File("fifo.pcx").c_str(), 0600), 0);
  // Three kinds of path that are not regular files: one that can block on opening, one that never
  // reaches its end, and a folder.
  for (const std::string& file : {File("fifo.pcx"), std::string("/dev/zero"), Folder()}) {
    SCOPED_TRACE(file);
    sink.messages.clear();
    ::alarm(20);
    // The alarm set just before ends the whole test process after 20 seconds if the load hangs. It
    // is switched off straight after, so that it cannot strike a later test.
    LoadPicture(file);
    ::alarm(0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "File access denied");
    EXPECT_FALSE(main.CockpitLoaded);
  }
}

TEST_F(LoadingTest, PictureIsShownWithItsOwnColoursUnderTheGameMask) {
  const std::string file = kPcxDir + "cockpit640.pcx";
  LoadPicture(file);
  TFormSec* sec = main.FormSec();
  ASSERT_NE(sec, nullptr);
  EXPECT_TRUE(sink.messages.empty());

  EXPECT_EQ(sec->windowTitle().toStdString(), file);
  EXPECT_EQ(Read("Paths", "LastPath"), kPcxDir);
  EXPECT_EQ(Read("CurrentPCXFile", "Location"), file);
  EXPECT_EQ(sec->Image1->geometry(), QRect(0, 0, 640, 480));
  EXPECT_EQ(sec->size(), QSize(640, 480));

  const QImage shown = sec->Picture();
  // The expected pixels are computed in memory and not read from the file, so the comparison
  // covers the decoding as well as the palette.
  const CockpitPicture source = MakeCockpitPicture(640, 480);
  ASSERT_EQ(shown.size(), QSize(640, 480));
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const auto c = source.Rgb(x, y);
      // ASSERT and not EXPECT: a wrong palette could otherwise report up to 307,200 failures, one
      // for each pixel.
      ASSERT_EQ(shown.pixelColor(x, y), QColor(c[0], c[1], c[2])) << x << "," << y;
    }

  // The navigator read the mask from GP2.EXE and placed every outline.
  const CockpitMask known = KnownMask();
  // The mask comes from the configured GP2.EXE during the load; nothing in this test sets it.
  EXPECT_EQ(Mask().ItemPos, known.ItemPos);
  EXPECT_EQ(S("Shape_size_3")->geometry(),
            QRect(known.ItemPos[3].X, known.ItemPos[3].Y, known.ItemSize[3].Width,
                  known.ItemSize[3].Height));
  EXPECT_EQ(S("vlxled12")->pos(), QPoint(known.LedPos[12].X, known.LedPos[12].Y));
  // A fresh load ends with the LCD text outline selected, which is also why the status bar has a
  // name to show at once.
  EXPECT_EQ(sec->SelectedShape(), S("LCDText"));

  // The loaded state, and the next picture dialog opens where this one was.
  EXPECT_TRUE(main.CockpitLoaded);
  for (QAction* a : {main.LoadMaskfromLCDfile1, main.PatchGP21, main.SaveMasktoLCDFile1})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_TRUE(main.SpeedButton4->isEnabled());
  // No answer is queued, so the dialog counts as cancelled. Its request is recorded all the same
  // and can be examined.
  main.LoadCockpitFromPCXFile1->trigger();  // cancelled
  EXPECT_EQ(dialogs.requests.back().initialDir, kPcxDir);
  EXPECT_EQ(dialogs.requests.back().title, "Please select Cockpit File");
}

TEST_F(LoadingTest, PictureFourHundredHighSitsAtTheTopLeft) {
  const std::string file = File("short.pcx");
  WriteBytes(file, BandedPcx(640, 400));
  LoadPicture(file);
  TFormSec* sec = main.FormSec();
  ASSERT_NE(sec, nullptr);
  // The area keeps its 640 x 480 although the picture has only 400 rows, so positions in the mask
  // do not depend on the picture's height.
  EXPECT_EQ(sec->Image1->geometry(), QRect(0, 0, 640, 480));
  EXPECT_EQ(sec->size(), QSize(640, 480));
  EXPECT_EQ(sec->Picture().size(), QSize(640, 400));
  // Rendered, the picture's first row is the area's first row.
  const QImage drawn = sec->Image1->grab().toImage();
  // Both top corners, an inner point and the picture's last pixel at (639, 399). Centring would
  // move everything down by (480 - 400) / 2 = 40 rows. Rows 400 to 479 are not compared.
  for (QPoint p : {QPoint(0, 0), QPoint(639, 0), QPoint(200, 130), QPoint(639, 399)})
    EXPECT_EQ(drawn.pixelColor(p), BandColour(p.x(), p.y())) << p.x() << "," << p.y();
}

TEST_F(LoadingTest, UndecodablePictureOpensAnEmptyAreaWithoutAMessage) {
  // The width word is right; the manufacturer byte is not PCX's.
  std::vector<std::uint8_t> bytes = BandedPcx(640, 480);
  // Byte 0 of a PCX file is 0x0A. Bytes 8 and 9 stay untouched, so the width test passes and only
  // the decoding fails.
  bytes[0] = 0x42;
  const std::string file = File("broken.pcx");
  WriteBytes(file, bytes);
  LoadPicture(file);
  ASSERT_NE(main.FormSec(), nullptr);
  EXPECT_TRUE(sink.messages.empty());
  // The null picture is how the failed decoding shows. The window still opens at full size and the
  // cockpit still counts as loaded, so code that uses Picture() must be ready for a null image.
  EXPECT_TRUE(main.FormSec()->Picture().isNull());
  EXPECT_EQ(main.FormSec()->size(), QSize(640, 480));
  EXPECT_TRUE(main.CockpitLoaded);
}

TEST_F(LoadingTest, EveryLoadLeavesOneMaskWindowAndOneNavigator) {
  LoadBandedPicture();
  LoadPicture(kPcxDir + "cockpit640.pcx");
  main.LoadCurrentSVGACockpit1->trigger();  // no such picture: closes and stops
  LoadPicture(kPcxDir + "cockpit640.pcx");
  LoadPicture(kPcxDir + "cockpit640.pcx");
  EXPECT_EQ(Count<TFormSec>(), 1);
  EXPECT_EQ(Count<TFormNavigator>(), 1);
  // The mask window and the navigator are the two subwindows; a leftover from an earlier load
  // would raise the count.
  EXPECT_EQ(main.MdiArea()->subWindowList().size(), 2);

  // A cancelled dialog closes the cockpit and opens none.
  main.LoadCockpitFromPCXFile1->trigger();
  EXPECT_EQ(Count<TFormSec>(), 0);
  EXPECT_EQ(Count<TFormNavigator>(), 0);
  EXPECT_EQ(main.FormSec(), nullptr);
  EXPECT_EQ(main.FormNavigator(), nullptr);
  EXPECT_FALSE(main.CockpitLoaded);
  EXPECT_FALSE(main.PatchGP21->isEnabled());
  // The name of the current picture is cleared together with the windows, so nothing goes on
  // referring to the closed one.
  EXPECT_TRUE(PCXFileName.empty());
}

TEST_F(LoadingTest, ClosingTheMaskWindowReturnsToTheNoCockpitState) {
  LoadBandedPicture();
  ASSERT_FALSE(main.StatusText(1).isEmpty());  // the selected element's name
  CloseEditorWindow(main.FormSec());
  // Read before Flush, so the close itself has to empty the panel; the window pointers and the
  // count are looked at only afterwards.
  EXPECT_EQ(main.StatusText(1), "");  // no element is left to name
  Flush();
  EXPECT_EQ(main.FormSec(), nullptr);
  EXPECT_EQ(main.FormNavigator(), nullptr);
  EXPECT_FALSE(main.CockpitLoaded);
  EXPECT_FALSE(main.LoadMaskfromGP21->isEnabled());
  EXPECT_EQ(Count<TFormNavigator>(), 0);
}

TEST_F(LoadingTest, CurrentSvgaCockpitIsTheBitmapBesideGp2InAnyLetterCase) {
  // The name as found, with this platform's separators, in the caption,
  // Location and LastPath.
  for (const std::string name : {"bitmaps/cpithi.pcx", "BITMAPS/CPITHI.PCX"}) {
    SCOPED_TRACE(name);
    // Each spelling gets a game folder of its own, "lower" or "upper", so that only one of the two
    // names can be found there.
    const std::string game = File(name.substr(0, 1) == "b" ? "lower" : "upper");
    std::filesystem::create_directories(game + "/" + name.substr(0, name.find('/')));
    WriteBytes(game + "/GP2.EXE", Gp2Image(KnownMask()).bytes);
    WriteBytes(game + "/" + name, BandedPcx(640, 480));
    IniFile().WriteString("Paths", "GP2", game + "/GP2.EXE");
    main.LoadCurrentSVGACockpit1->trigger();
    ASSERT_NE(main.FormSec(), nullptr);
    EXPECT_TRUE(sink.messages.empty());
    const std::string expected = game + "/" + name;
    EXPECT_EQ(main.FormSec()->windowTitle().toStdString(), expected);
    EXPECT_EQ(Read("CurrentPCXFile", "Location"), expected);
    // The cut is one past the last slash, so the stored folder keeps its trailing separator, as in
    // ".../bitmaps/".
    EXPECT_EQ(Read("Paths", "LastPath"), expected.substr(0, expected.rfind('/') + 1));
    // One pixel inside the bands shows that the picture was decoded; the title alone would be
    // right for an empty area too.
    EXPECT_EQ(main.FormSec()->Picture().pixelColor(170, 10), BandColour(170, 10));
    main.CloseCockpit();
    Flush();
  }
}

// The whole game folder from a DOS disk, GP2.EXE configured in lower case:
// the navigator that opens with the picture reads the mask from GP2.EXE.
TEST_F(LoadingTest, CurrentSvgaCockpitOfAnUpperCaseGameReadsItsMask) {
  const std::string game = File("DOSDISK");
  std::filesystem::create_directories(game + "/BITMAPS");
  WriteBytes(game + "/GP2.EXE", Gp2Image(KnownMask()).bytes);
  WriteBytes(game + "/BITMAPS/CPITHI.PCX", BandedPcx(640, 480));
  // The file on disk is GP2.EXE. On a file system that tells letter case apart, both the mask and
  // the bitmaps folder must be found by a search that ignores case.
  IniFile().WriteString("Paths", "GP2", game + "/gp2.exe");
  // Starts from a blank mask, so the equality at the end can only come from a read during this
  // load and not from an earlier value.
  Mask() = CockpitMask();
  main.LoadCurrentSVGACockpit1->trigger();
  EXPECT_TRUE(sink.messages.empty());
  ASSERT_NE(main.FormSec(), nullptr);
  EXPECT_EQ(main.FormSec()->windowTitle().toStdString(), game + "/BITMAPS/CPITHI.PCX");
  EXPECT_EQ(Mask(), KnownMask());
}

TEST_F(LoadingTest, CurrentSvgaCockpitWithoutGp2ConfiguredLooksInTheCurrentFolder) {
  // With no GP2 path there is no folder to put in front, and the name stays relative. The test
  // relies on its working folder having no bitmaps/cpithi.pcx.
  IniFile().WriteString("Paths", "GP2", "");
  main.LoadCurrentSVGACockpit1->trigger();
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].text, "File not found");
  // When no spelling is found the lower case name is used, and it is recorded before the open
  // fails.
  EXPECT_EQ(Read("CurrentPCXFile", "Location"), "bitmaps/cpithi.pcx");
  EXPECT_EQ(main.FormSec(), nullptr);
}

// The picture named on the command line, at the splash's first tick.
class CommandLineTest : public ShellTest {
 protected:
  // Tests that build their own VelmoraStart never run this one, so its main form may be null. The
  // cockpit is closed before the main window, and pending deletions are delivered while the start
  // object still exists.
  void TearDown() override {
    if (start.MainForm()) {
      start.MainForm()->CloseCockpit();
      start.MainForm()->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // An empty mask name means that no LCD file was given.
  void Start(const std::string& argument, const std::string& mask = {}) { Begin(start, argument, mask); }
  // Everything the start reads must be on disk before Run: the game with a known mask, its path,
  // and the OK flag, without which the start would count as a first run and open the Configuration
  // Center. The tick is called directly, so no test waits for the splash timer.
  void Begin(VelmoraStart& into, const std::string& argument, const std::string& mask) {
    WriteBytes(iniDir.dir().file("GP2.EXE"), Gp2Image(KnownMask()).bytes);
    IniFile().WriteString("Paths", "GP2", iniDir.dir().file("GP2.EXE"));
    IniFile().WriteBool("Config", "OK", true);
    into.Run(argument, [](int) {}, mask);
    into.ShowMainForm();
    into.FormInitialize()->Timer1Timer();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  VelmoraStart start;
};

TEST_F(CommandLineTest, PictureNamedOnTheCommandLineIsLoaded) {
  const std::string file = kPcxDir + "cockpit640.pcx";
  Start(file);
  TMainForm* main = start.MainForm();
  ASSERT_NE(main->FormSec(), nullptr);
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_TRUE(main->CockpitLoaded);
  EXPECT_TRUE(main->isEnabled());
  EXPECT_EQ(main->FormSec()->windowTitle().toStdString(), file);
  EXPECT_EQ(Read("Paths", "LastPath"), kPcxDir);
  EXPECT_NE(main->FormNavigator(), nullptr);
  EXPECT_EQ(Mask().LedPos, KnownMask().LedPos);
}

TEST_F(CommandLineTest, RelativeNameIsTakenFromTheStartFolder) {
  WriteBytes(iniDir.dir().file("mine.pcx"), BandedPcx(640, 480));
  const std::filesystem::path before = std::filesystem::current_path();
  // The folder is changed only around Start, because the picture is loaded inside it, and is put
  // back before any check that could leave the test early.
  std::filesystem::current_path(iniDir.dir().path());
  Start("mine.pcx");
  std::filesystem::current_path(before);
  TMainForm* main = start.MainForm();
  ASSERT_NE(main->FormSec(), nullptr);
  // Both sides are made canonical, since the temporary folder may itself be reached through a
  // symbolic link and the plain texts could then differ.
  const std::string absolute = (std::filesystem::canonical(iniDir.dir().path()) / "mine.pcx").string();
  EXPECT_EQ(std::filesystem::canonical(main->FormSec()->windowTitle().toStdString()).string(),
            absolute);
  // Location is used by a later start to reopen the last picture, possibly from another folder, so
  // a relative name would not do.
  EXPECT_TRUE(std::filesystem::path(Read("CurrentPCXFile", "Location")).is_absolute());
}

TEST_F(CommandLineTest, NameThatIsNotUtf8KeepsItsBytes) {
  // 0xE9 and 0xF4 each open a multi-byte sequence in UTF-8, but a plain letter follows here, so
  // the name is invalid as UTF-8. Converting it to a QString and back as UTF-8 would lose these
  // bytes.
  const std::string name = "J\xE9r\xF4me.pcx";
  WriteBytes(iniDir.dir().file(name), BandedPcx(640, 480));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(iniDir.dir().path());
  Start(name);
  std::filesystem::current_path(before);
  ASSERT_NE(start.MainForm()->FormSec(), nullptr);
  EXPECT_TRUE(sink.messages.empty());
  const std::string location = Read("CurrentPCXFile", "Location");
  EXPECT_EQ(std::filesystem::canonical(location),
            std::filesystem::canonical(iniDir.dir().path()) / name);
}

// A picture from the command line that cannot be opened: the load's own
// text, then the file and where it came from.
TEST_F(CommandLineTest, RefusedOrMissingPictureSaysItCameFromTheCommandLine) {
  const std::string narrow = iniDir.dir().file("narrow.pcx");
  WriteBytes(narrow, BandedPcx(320, 200));
  const std::string missing = iniDir.dir().file("missing.pcx");
  // These cases do not go through Begin, so the flag is set here; the first-run box would
  // otherwise add to the messages counted below.
  IniFile().WriteBool("Config", "OK", true);
  struct Case {
    std::string file, text, caption;
  };
  for (const Case& c : {Case{narrow, narrow + kWrongValues, "Error"},
                        Case{missing, "File not found", "Velmora Professional"}}) {
    SCOPED_TRACE(c.file);
    sink.messages.clear();
    // Every case is a program start of its own, with a new main window.
    VelmoraStart again;
    again.Run(c.file, [](int) {});
    again.ShowMainForm();
    again.FormInitialize()->Timer1Timer();
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].caption, c.caption);
    EXPECT_EQ(sink.messages[0].text,
              c.text + "\r\n\r\nThe picture " + c.file + " was named on the command line.");
    EXPECT_FALSE(again.MainForm()->CockpitLoaded);
    EXPECT_TRUE(again.MainForm()->isEnabled());
    again.MainForm()->close();
  }
  // The same failure from a menu command shows its own text alone.
  sink.messages.clear();
  // A start without a picture, so the failure that follows belongs to the menu command and must
  // not carry the command line text.
  Start("");
  dialogs.answers.push_back(missing);
  start.MainForm()->LoadCockpitFromPCXFile1->trigger();
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].text, "File not found");
}

// On a first run the picture waits until the Configuration Center has
// closed, and its mask then comes from the GP2.EXE set there.
TEST_F(CommandLineTest, OnAFirstRunThePictureOpensAfterTheConfigurationCenter) {
  const std::string gp2 = iniDir.dir().file("GP2.EXE");
  WriteBytes(gp2, Gp2Image(KnownMask()).bytes);
  const std::string file = kPcxDir + "cockpit640.pcx";
  // Run is called without the OK flag in the ini file, which makes this a first run.
  start.Run(file, [](int) {});
  start.ShowMainForm();
  start.FormInitialize()->Timer1Timer();
  TMainForm* main = start.MainForm();
  TFormConfigurationCenter* center = start.FormConfigurationCenter();
  ASSERT_TRUE(center->isVisible());
  // Lets queued events run, so a picture that was merely posted for later would show up before the
  // check.
  QTest::qWait(20);
  EXPECT_EQ(main->FormSec(), nullptr);  // nothing under the Configuration Center
  ASSERT_EQ(sink.messages.size(), 1u);  // the first-run box only

  center->FilenameEdit1->setText(QString::fromStdString(gp2));
  QTest::mouseClick(center->Button2, Qt::LeftButton);
  // The picture opens some time after the click and not within it, so the test waits for the
  // window instead of checking at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return main->FormSec() != nullptr; }));
  ASSERT_NE(main->FormSec(), nullptr);
  EXPECT_EQ(main->FormSec()->windowTitle().toStdString(), file);
  EXPECT_EQ(sink.messages.size(), 1u);  // no "LCD Import Failed"
  EXPECT_EQ(Mask().LedPos, KnownMask().LedPos);

  // Opened once: showing and closing the Configuration Center again loads nothing.
  main->CloseCockpit();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  main->ConfigurationCenter1->trigger();
  // Closes the window the other way, without Button2. The picture's name must have been used up by
  // the first closing.
  center->Button1Click();
  QTest::qWait(20);
  EXPECT_EQ(main->FormSec(), nullptr);
}

// An LCD file named on the command line goes over the picture named with
// it, else the last picture, else the configured game's SVGA cockpit.
TEST_F(CommandLineTest, MaskOpensOverThePictureNamedTheLastOneOrTheSvgaCockpit) {
  const std::string lcd = iniDir.dir().file("mine.LCD");
  // Differs from the mask in GP2.EXE, so the comparison below tells which of the two sources won.
  const CockpitMask fromFile = FilledMask(25);
  ASSERT_TRUE(MaskFileSave(lcd, fromFile));
  const std::string named = kPcxDir + "cockpit640.pcx";
  const std::string last = iniDir.dir().file("last.pcx");
  const std::string svga = iniDir.dir().file("bitmaps/cpithi.pcx");
  std::filesystem::create_directory(iniDir.dir().file("bitmaps"));
  WriteBytes(svga, BandedPcx(640, 480));
  // The picture is the command line argument, location the name stored by an earlier run, and
  // opened the title expected. In the first row both names are usable and the argument wins.
  struct Case {
    const char* name;
    std::string picture, location, opened;
  };
  const Case cases[] = {
      {"with a picture", named, last, named},
      {"over the last picture", "", last, last},
      {"last picture gone: the SVGA cockpit", "", iniDir.dir().file("gone.pcx"), svga},
      {"never a picture: the SVGA cockpit", "", "", svga},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(last, BandedPcx(640, 480));
    // Set again for each case, since the load of the case before has overwritten it with the
    // picture it opened.
    IniFile().WriteString("CurrentPCXFile", "Location", c.location);
    VelmoraStart again;
    Begin(again, c.picture, lcd);
    TMainForm* main = again.MainForm();
    EXPECT_TRUE(sink.messages.empty()) << sink.messages[0].text;
    ASSERT_NE(main->FormSec(), nullptr);
    EXPECT_EQ(main->FormSec()->windowTitle().toStdString(), c.opened);
    // As "Load Mask from LCD file": the file's mask, every outline on it,
    // LCD text position 1 selected, and nothing left to save.
    EXPECT_EQ(Mask(), fromFile);
    EXPECT_EQ(main->FormSec()->findChild<TShape*>("Shape_size_4")->geometry(),
              QRect(fromFile.ItemPos[4].X, fromFile.ItemPos[4].Y, fromFile.ItemSize[4].Width,
                    fromFile.ItemSize[4].Height));
    EXPECT_EQ(main->FormSec()->SelectedShape()->objectName(), "LCDText");
    // The " *" at the end of a title marks unsaved changes; a mask just read from its file has
    // none.
    EXPECT_FALSE(main->FormSec()->windowTitle().endsWith(" *"));
    std::filesystem::remove(last);
    main->CloseCockpit();
    main->close();
  }
}

TEST_F(CommandLineTest, MaskWithNoPictureToGoOverSaysOneMustBeOpenedFirst) {
  IniFile().WriteString("CurrentPCXFile", "Location", iniDir.dir().file("gone.pcx"));
  const std::string lcd = iniDir.dir().file("mine.lcd");
  ASSERT_TRUE(MaskFileSave(lcd, FilledMask(3)));
  // Begin still writes and configures a GP2.EXE, so a configured game alone is not enough: its
  // SVGA picture must exist too.
  Start("", lcd);  // no bitmaps/cpithi.pcx beside the configured GP2.EXE
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "Error");
  EXPECT_EQ(sink.messages[0].text,
            "A cockpit picture must be opened first: there is no last picture, and no SVGA "
            "cockpit in the folder of a configured GP2.EXE.\r\n\r\nThe mask " +
                lcd + " was named on the command line.");
  EXPECT_EQ(start.MainForm()->FormSec(), nullptr);
  // The mask file is valid, yet its values must not be taken over when there is no picture to show
  // them on.
  EXPECT_NE(Mask(), FilledMask(3));
}

// A mask that does not load: the transfer's own box, then the file and
// where it came from; the picture stays open with the mask of GP2.EXE.
TEST_F(CommandLineTest, MaskThatCannotOpenSaysItCameFromTheCommandLine) {
  const std::string shortFile = iniDir.dir().file("short.lcd");
  WriteBytes(shortFile, std::vector<std::uint8_t>(1000, 7));  // the values end at byte 1313
  const std::string missing = iniDir.dir().file("missing.lcd");
  struct Case {
    std::string file, error;
  };
  for (const Case& c : {Case{shortFile, "Read beyond end of file"}, Case{missing, "File not found"}}) {
    SCOPED_TRACE(c.file);
    sink.messages.clear();
    VelmoraStart again;
    // The picture loads first and brings in the mask of GP2.EXE; the LCD file is tried afterwards,
    // over the open cockpit.
    Begin(again, kPcxDir + "cockpit640.pcx", c.file);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].caption, "Error");
    // The two parts break their lines differently: the transfer's own text uses "\n\r", the part
    // added for the command line "\r\n". The comparison is exact, so both orders matter.
    EXPECT_EQ(sink.messages[0].text, "File Load Failed\n\r\n\rError: " + c.error +
                                         "\r\n\r\nThe mask " + c.file +
                                         " was named on the command line.");
    ASSERT_NE(again.MainForm()->FormSec(), nullptr);
    // The short file supplies 1000 bytes before it ends. None of them may reach the shared mask,
    // which has to be replaced whole or not at all.
    EXPECT_EQ(Mask(), KnownMask());
    again.MainForm()->CloseCockpit();
    again.MainForm()->close();
  }
}

TEST_F(CommandLineTest, NoArgumentLoadsNothing) {
  Start("");
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(start.MainForm()->FormSec(), nullptr);
  // A start without arguments does not even create the key.
  EXPECT_EQ(Read("CurrentPCXFile", "Location"), "<absent>");
}

}  // namespace
