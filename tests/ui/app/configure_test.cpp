// SPDX-License-Identifier: GPL-3.0-or-later
// The Configuration Center: what it reads at creation, what OK writes,
// what Cancel leaves alone.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "ui/app/Main.h"
#include "ui/app/configure.h"
#include "tests/ui/app/shell_fixture.h"
#include "ui/editor/sec.h"
#include "ui/kit/TShape.h"
#include "ui/kit/ColorList.h"
#include "ui/kit/FilenameEdit.h"
#include "ui/kit/RadioGroup.h"

namespace {

// Tests that need only the fields build the dialog without a parent and call its handlers. Tests
// about showing, closing or the effect on the main window use Open(), which creates the main
// window on demand.
class ConfigureTest : public ShellTest {
 protected:
  // The main window first: its creation writes LCD.INI too.
  TMainForm& Main() {
    // Created on first use, so a test that never calls Main() works on LCD.INI exactly as it wrote
    // it.
    if (!main_) main_ = std::make_unique<TMainForm>();
    return *main_;
  }
  // Shows the dialog as a tool window, which disables the main window until the dialog closes. The
  // caller owns it, and a local pointer is destroyed before the fixture's main_, so the dialog
  // goes before the window it refers to.
  std::unique_ptr<TFormConfigurationCenter> Open() {
    auto form = std::make_unique<TFormConfigurationCenter>(&Main());
    Main().ShowToolWindow(form.get());
    return form;
  }
  std::unique_ptr<TMainForm> main_;
};

TEST_F(ConfigureTest, EmptyIniShowsTheDefaults) {
  TFormConfigurationCenter form(nullptr);
  EXPECT_EQ(form.windowTitle(), "Configuration Center");
  EXPECT_EQ(form.size(), QSize(399, 278));
  EXPECT_EQ(form.FilenameEdit1->text(), "No entry, please configure");
  EXPECT_EQ(form.FilenameEdit2->text(), "No entry, please configure");
  // Empty, not the placeholder: an empty key means the dosbox on PATH.
  EXPECT_EQ(form.FilenameEdit3->text(), "");
  EXPECT_EQ(form.Label7->text(), "To DOSBox (optional):");
  // The third field stands below the other two, inside the same group.
  EXPECT_GT(form.FilenameEdit3->y(), form.FilenameEdit2->geometry().bottom());
  EXPECT_TRUE(form.GroupBox1->rect().contains(form.FilenameEdit3->geometry()));
  // Colours are stored as numbers with red in the lowest byte, so 255 is 0x0000FF and shows as
  // "Red".
  for (ColorList* list : {form.ColorComboBox1, form.ColorComboBox2, form.ColorComboBox3,
                          form.ColorComboBox4}) {
    EXPECT_EQ(list->ColorValue(), 255);
    EXPECT_EQ(list->currentText(), "Red");
  }
  EXPECT_EQ(form.RadioGroup1->ItemIndex(), 1);
  EXPECT_EQ(form.RadioGroup1->Button(1)->text(), "Solid");
  EXPECT_EQ(form.RadioGroup2->ItemIndex(), 0);
  EXPECT_EQ(form.RadioGroup2->Button(0)->text(), "Clear");
  EXPECT_EQ(form.RadioGroup3->ItemIndex(), 0);
  EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet1);
  EXPECT_FALSE(form.PageControl1->isTabVisible(form.PageControl1->indexOf(form.TabSheet2)));
  EXPECT_EQ(form.PageControl1->tabText(form.PageControl1->indexOf(form.TabSheet3)), "Mask ");
  EXPECT_TRUE(form.GroupBox2->isHidden());
  EXPECT_FALSE(form.CheckBox1->isEnabled());
  // These options match what OK writes for an empty file: Mask as 0, and Prompt, Userinfo and
  // Comment as 1.
  EXPECT_FALSE(form.OptionMask);
  EXPECT_TRUE(form.OptionPrompt && form.OptionUserinfo && form.OptionComment);
  EXPECT_EQ(form.Button1->text(), "&Cancel");
  EXPECT_EQ(form.Button2->text(), "&OK");
}

TEST_F(ConfigureTest, RadioGroupsClampStoredValues) {
  struct Case {
    const char* stored;
    int shown;
    const char* written;
  };
  // Stored numbers are limited to the range -1 to 1, where -1 means that no button is chosen. So 7
  // shows as 1 and -5 as -1. "$FF" is read as hexadecimal 255 and therefore also becomes 1.
  const Case cases[] = {{"7", 1, "1"}, {"1", 1, "1"}, {"0", 0, "0"},
                        {"-1", -1, "-1"}, {"-5", -1, "-1"}, {"$FF", 1, "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    WriteIni(std::string("[Mask]\r\nOutline=") + c.stored + "\r\nBackground=" + c.stored +
             "\r\nSelBackground=" + c.stored + "\r\n");
    TFormConfigurationCenter form(nullptr);
    for (RadioGroup* group : {form.RadioGroup1, form.RadioGroup2, form.RadioGroup3})
      EXPECT_EQ(group->ItemIndex(), c.shown);
    // Both buttons are checked, so the -1 cases also prove that neither is marked.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(form.RadioGroup1->Button(i)->isChecked(), i == c.shown);
    form.Button2Click();
    // OK writes the limited value and not the text it read: a stored 7 comes back as 1.
    EXPECT_EQ(Read("Mask", "Outline"), c.written);
    EXPECT_EQ(Read("Mask", "Background"), c.written);
    EXPECT_EQ(Read("Mask", "SelBackground"), c.written);
  }
}

TEST_F(ConfigureTest, OkWithoutChangesWritesEveryKey) {
  // Creating the dialog after the main window matters: the window writes LCD.INI itself, and the
  // dialog reads its values at creation.
  auto form = Open();
  QTest::mouseClick(form->Button2, Qt::LeftButton);

  // Keys that were missing are written with their defaults. The DOSBox path is written empty,
  // unlike the other two paths, whose placeholder text is stored as it stands.
  const std::pair<std::pair<const char*, const char*>, const char*> expected[] = {
      {{"Paths", "GP2"}, "No entry, please configure"},
      {{"Paths", "Graphics"}, "No entry, please configure"},
      {{"Paths", "Dosbox"}, ""},
      {{"User", "Name"}, ""},
      {{"User", "Email"}, ""},
      {{"User", "comment"}, ""},
      {{"Options", "Mask"}, "0"},
      {{"Options", "Prompt"}, "1"},
      {{"Options", "Userinfo"}, "1"},
      {{"Options", "Comment"}, "1"},
      {{"Options", "Color"}, "255"},
      {{"Options", "BackColor1"}, "255"},
      {{"Options", "BackColor2"}, "255"},
      {{"Options", "BackColor3"}, "255"},
      {{"Mask", "Outline"}, "1"},
      {{"Mask", "Background"}, "0"},
      {{"Mask", "SelBackground"}, "0"},
  };
  for (const auto& [key, value] : expected)
    EXPECT_EQ(Read(key.first, key.second), value) << key.first << "/" << key.second;
  // A successful OK hides the dialog and must also enable the main window again, or the
  // application would stay locked.
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(Main().isEnabled());
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(ConfigureTest, StoredOptionsPassThroughUnchanged) {
  // Prompt, Mask and Userinfo are the opposite of their defaults, so an OK that wrote defaults
  // instead of the stored values would be noticed.
  WriteIni("[Options]\r\nPrompt=0\r\nComment=1\r\nMask=1\r\nUserinfo=0\r\n");
  TFormConfigurationCenter form(nullptr);
  EXPECT_FALSE(form.CheckBox1->isChecked());
  EXPECT_TRUE(form.CheckBox4->isChecked());
  form.Button2Click();
  EXPECT_EQ(Read("Options", "Prompt"), "0");
  EXPECT_EQ(Read("Options", "Comment"), "1");
  EXPECT_EQ(Read("Options", "Mask"), "1");
  EXPECT_EQ(Read("Options", "Userinfo"), "0");
}

TEST_F(ConfigureTest, StoredValuesAreShownAndWrittenBack) {
  WriteIni("[Paths]\r\nGP2=C:\\GP2\\GP2.EXE\r\nGraphics=D:\\Paint\\PAINT.EXE\r\nDosbox=/opt/dosbox\r\n"
           "[Options]\r\nColor=65535\r\nBackColor1=128\r\nBackColor2=16776960\r\nBackColor3=0x0\r\n");
  TFormConfigurationCenter form(nullptr);
  EXPECT_EQ(form.FilenameEdit1->text(), "C:\\GP2\\GP2.EXE");
  EXPECT_EQ(form.FilenameEdit3->text(), "/opt/dosbox");
  form.FilenameEdit3->setText("/usr/games/dosbox");
  // 65535 is 0x00FFFF, red and green, hence yellow. 128 is a half-bright red, maroon. 16776960 is
  // 0xFFFF00, green and blue, hence aqua.
  EXPECT_EQ(form.ColorComboBox4->currentText(), "Yellow");
  EXPECT_EQ(form.ColorComboBox1->currentText(), "Maroon");
  EXPECT_EQ(form.ColorComboBox2->currentText(), "Aqua");
  EXPECT_EQ(form.ColorComboBox3->currentText(), "Black");
  form.Edit1->setText("Driver");
  form.Memo1->setPlainText("A comment");
  form.Button2Click();
  EXPECT_EQ(Read("Paths", "GP2"), "C:\\GP2\\GP2.EXE");
  EXPECT_EQ(Read("Paths", "Graphics"), "D:\\Paint\\PAINT.EXE");
  EXPECT_EQ(Read("Paths", "Dosbox"), "/usr/games/dosbox");
  // The number was stored as 0x0 and comes back in decimal, so OK normalises the spelling of a
  // colour while keeping its value.
  EXPECT_EQ(Read("Options", "BackColor3"), "0");
  EXPECT_EQ(Read("User", "Name"), "Driver");
  EXPECT_EQ(Read("User", "comment"), "A comment");
}

TEST_F(ConfigureTest, CancelWritesNothingAndKeepsTheFields) {
  auto form = Open();
  // Taken after Open(), because creating the main window writes to the file and would otherwise
  // look like a change made by the dialog.
  const std::string before = ReadText(iniDir.iniPath());
  form->ColorComboBox1->SetColorValue(16711680);  // Blue
  form->FilenameEdit1->setText("/games/gp2/GP2.EXE");
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(Main().isEnabled());
  EXPECT_EQ(ReadText(iniDir.iniPath()), before);

  // Shown again, it shows what the fields last held; OK writes that.
  Main().ShowToolWindow(form.get());
  EXPECT_EQ(form->ColorComboBox1->currentText(), "Blue");
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  EXPECT_EQ(Read("Options", "BackColor1"), "16711680");
  EXPECT_EQ(Read("Paths", "GP2"), "/games/gp2/GP2.EXE");
}

TEST_F(ConfigureTest, EscapeAndCloseBoxActLikeCancel) {
  auto form = Open();
  const std::string before = ReadText(iniDir.iniPath());
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(Main().isEnabled());

  Main().ShowToolWindow(form.get());
  // Confirms that showing the dialog again disabled the main window, so that its being enabled
  // after close() is the work of close().
  EXPECT_FALSE(Main().isEnabled());
  form->close();
  EXPECT_TRUE(Main().isEnabled());
  EXPECT_EQ(ReadText(iniDir.iniPath()), before);
}

TEST_F(ConfigureTest, OkSetsTheMainColourListAndRefreshesALoadedCockpit) {
  // A refresh shows in the selected outline: it takes `Options`/`Color`.
  TFormSec* sec = TFormSec::Create(Main());
  TShape* marker = sec->Shape("LCDText");
  // The LCD marker has to be the selected outline, since only the selected one shows the colour
  // under test.
  sec->SetSelectedShape(marker);
  const QColor untouched(1, 2, 3);
  Main().LoadedState();

  auto form = Open();
  // The marker gets a colour that no setting holds, so a change to red can only come from the
  // refresh. Setting it after Open() keeps the opening itself from counting.
  marker->SetPenColor(untouched);
  form->Button2Click();  // colour unchanged: the one refresh of a loaded cockpit
  EXPECT_EQ(marker->PenColor(), QColor(255, 0, 0));

  Main().ShowToolWindow(form.get());
  form->ColorComboBox4->SetColorValue(65280);  // Lime
  // Spoiled again, so that this OK has to paint the marker anew; 65280 is 0x00FF00, which is pure
  // green.
  marker->SetPenColor(untouched);
  form->Button2Click();
  EXPECT_EQ(Main().ColorComboBox1->ColorValue(), 65280);
  EXPECT_EQ(Read("Options", "Color"), "65280");
  EXPECT_EQ(marker->PenColor(), QColor(0, 255, 0));

  // Without a cockpit OK still writes and sets the list.
  CloseEditorWindow(sec);
  // Objects marked with deleteLater() are deleted from the event loop, which does not run here, so
  // the pending deletions are carried out by hand before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Main().FormSec(), nullptr);
  EXPECT_FALSE(Main().CockpitLoaded);
  Main().ShowToolWindow(form.get());
  form->ColorComboBox4->SetColorValue(255);
  form->Button2Click();
  // The list held 65280 from the OK before, so 255 shows that it is set even without a cockpit to
  // refresh.
  EXPECT_EQ(Main().ColorComboBox1->ColorValue(), 255);
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(ConfigureTest, BrowseButtonsAskWithTheirTitlesAndFilters) {
  WriteIni("[Paths]\r\nGP2=/games/gp2/GP2.EXE\r\n");
  auto form = Open();
  form->PageControl1->setCurrentWidget(form->TabSheet1);
  // The answers are used in order: the first browse gets a path, and the empty optional cancels
  // the second.
  dialogs.answers = {std::string("/other/GP2.EXE"), std::nullopt};

  auto* browse1 = form->FilenameEdit1->findChild<QToolButton*>();
  ASSERT_NE(browse1, nullptr);
  QTest::mouseClick(browse1, Qt::LeftButton);
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].title, "Browse to GP2.EXE");
  EXPECT_EQ(dialogs.requests[0].filter, "GP2.EXE|GP2.EXE");
  // The dialog starts in the folder of the path now in the field, with the trailing slash kept.
  EXPECT_EQ(dialogs.requests[0].initialDir, "/games/gp2/");
  EXPECT_EQ(form->FilenameEdit1->text(), "/other/GP2.EXE");

  form->FilenameEdit2->BrowseAction()->trigger();  // cancelled: the text stays
  ASSERT_EQ(dialogs.requests.size(), 2u);
  EXPECT_EQ(dialogs.requests[1].title, "Browse to your graphics program");
  // This platform's programs first, then the Windows "*.EXE".
  EXPECT_EQ(dialogs.requests[1].filter, "Programs|*|Executables (*.EXE)|*.EXE");
  EXPECT_EQ(form->FilenameEdit2->text(), "No entry, please configure");

  dialogs.answers = {std::string("/usr/bin/dosbox")};
  QTest::mouseClick(form->FilenameEdit3->findChild<QToolButton*>(), Qt::LeftButton);
  ASSERT_EQ(dialogs.requests.size(), 3u);
  EXPECT_EQ(dialogs.requests[2].title, "Browse to DOSBox");
  EXPECT_EQ(dialogs.requests[2].filter, "Programs|*|Executables (*.EXE)|*.EXE");
  EXPECT_EQ(form->FilenameEdit3->text(), "/usr/bin/dosbox");
  form->close();
}

// A path that is not UTF-8 (a Latin-1 folder name) cannot be shown by Qt
// without loss; untouched, OK writes back the very bytes it read. A path
// the user changed is written as typed.
TEST_F(ConfigureTest, PathsThatAreNotUtf8SurviveOkByteForByte) {
  // Single bytes above 0x7F like these are not valid UTF-8. Each escape is followed by a letter
  // that is no hexadecimal digit, since C++ would otherwise take it into the escape.
  const std::string gp2 = "/games/J\xE9r\xF4me/GP2.EXE";
  const std::string graphics = "/opt/\xC5ngstr\xF6m/paint";
  WriteIni("[Paths]\r\nGP2=" + gp2 + "\r\nGraphics=" + graphics + "\r\n");
  auto form = Open();
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  EXPECT_EQ(Read("Paths", "GP2"), gp2);
  EXPECT_EQ(Read("Paths", "Graphics"), graphics);

  Main().ShowToolWindow(form.get());
  // The same name is typed as proper text this time. It counts as a change, so it is written in
  // UTF-8, with Å as C3 85 and ö as C3 B6, while the untouched GP2 path keeps its old bytes.
  form->FilenameEdit2->setText(QString::fromUtf8("/opt/\u00C5ngstr\u00F6m/paint"));
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  EXPECT_EQ(Read("Paths", "GP2"), gp2);
  EXPECT_EQ(Read("Paths", "Graphics"), "/opt/\xC3\x85ngstr\xC3\xB6m/paint");
  EXPECT_TRUE(sink.messages.empty());
}

// A path with a line break, pasted into a field or chosen in a browse
// dialog, never reaches LCD.INI: the box says why and nothing is written.
TEST_F(ConfigureTest, PathsWithLineBreaksAreRefused) {
  auto form = Open();
  const std::string before = ReadText(iniDir.iniPath());
  // Written as it stands, the first break would end the value, and the rest would be read as a new
  // section with a Graphics key of its own.
  const QString evil = "/games/GP2.EXE\n[Paths]\nGraphics=/tmp/evil.sh";
  for (FilenameEdit* field : {form->FilenameEdit1, form->FilenameEdit2}) {
    SCOPED_TRACE(field->objectName().toStdString());
    sink.messages.clear();
    const QString kept = field->text();
    field->setText(evil);
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].caption, "Error");
    EXPECT_EQ(sink.messages[0].text, FilenameEdit::kLineBreakText);
    // The dialog stays open after the refusal, so the path can be corrected without entering
    // everything again.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ReadText(iniDir.iniPath()), before);
    // The good text is put back so that the next field is tested with its own bad value alone.
    field->setText(kept);

    sink.messages.clear();
    // A lone carriage return is refused too, and already when the path is chosen, so the field
    // keeps its former text.
    dialogs.answers = {std::string("/games/a\rb/GP2.EXE")};
    field->BrowseAction()->trigger();
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, FilenameEdit::kLineBreakText);
    EXPECT_EQ(field->text(), kept);
  }
  form->close();
}

TEST_F(ConfigureTest, UnwritableIniIsReportedAndTheDialogCanStillBeCancelled) {
  auto form = Open();
  std::filesystem::remove(iniDir.iniPath());  // written by the main window
  // Done only after Open(), since the main window needs to write LCD.INI while it is being
  // created.
  MakeIniUnwritable();
  QTest::mouseClick(form->Button2, Qt::LeftButton);
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "Velmora Professional");
  EXPECT_EQ(sink.messages[0].text, "Unable to write to LCD.INI");
  // A failed write must not close the dialog as if the settings were stored. Cancel writes
  // nothing, so it still works and frees the main window.
  EXPECT_TRUE(form->isVisible());
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(Main().isEnabled());
}

}  // namespace
