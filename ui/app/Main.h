// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: an MDI frame with the menu, the tool bar, the status bar
// and the one piece of state that decides which commands can be used.
#include <QImage>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <array>

#include "ui/editor/EditorHost.h"
#include "launch/appexec.h"
#include "ui/kit/filedialogs.h"

class ColorList;
class MaskProblemsWindow;
class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

class TMainForm : public QMainWindow, public EditorHost {
  Q_OBJECT

 public:
  // Writes the program's folder to `Paths`/`Application`, sets `VersionText`
  // and selects the stored outline colour.
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // True while a cockpit picture is loaded and its mask window is open.
  bool CockpitLoaded = false;
  // Enables (or disables) every command that needs a cockpit and sets
  // CockpitLoaded: the one place that lists those commands.
  void SetCockpitLoaded(bool loaded);
  // The kept names for the two states.
  void LoadedState();     // SetCockpitLoaded(true)
  void NoCockpitState();  // SetCockpitLoaded(false)

  // Shows a tool window modeless over the disabled main window; the tool
  // window enables the main window again when it closes.
  void ShowToolWindow(QWidget* toolWindow);
  // The tool window that is shown, if any.
  QWidget* OpenToolWindow() const;
  // Runs the open mask window's colour refresh `SetValuesClick`; nothing
  // without a mask window.
  void RefreshMaskColors();

  // Status bar panels 0 to 6.
  void SetStatusText(int panel, const QString& text);
  QString StatusText(int panel) const;

  // What the editing windows need of the frame. The references to the mask
  // window, the navigator and the damage window are the host's
  // (FormSec(), FormNavigator(), FormDamage()); each window clears its own.
  void SetStatusPanel(int panel, const QString& text) override { SetStatusText(panel, text); }
  // The mask window has closed: the no-cockpit state, and the status bar
  // no longer names its last element.
  void EnterNoCockpitState() override {
    NoCockpitState();
    SetStatusText(1, QString());
  }
  QMdiArea* MdiArea() override { return mdiArea_; }
  bool MayCloseMask() override;

  // Before anything throws edits of the mask away: with the mask modified,
  // asks "The mask has changed. Save it to an LCD file?". Save runs
  // "&Save Mask to LCD File"; true when the edits are saved or may go.
  bool MayDiscardMask();
  // How that question is asked; replaceable so that a test answers it.
  // Unset: a message box with Save, Discard and Cancel.
  std::function<QMessageBox::StandardButton()> UnsavedChangesQuestion;
  // How a question with Yes and No is asked (a mask save over a DOS
  // executable, a restore of GP2.EXE); replaceable so that a test answers
  // it. Unset: a message box with Yes and No, No the default. True for Yes.
  std::function<bool(const QString& text)> YesNoQuestion;

  // The demo: "(demo)" in the caption, and "Launch GP2" explains that the
  // demo has no game instead of starting the stand-in GP2.EXE.
  void SetDemo(bool demo);
  bool Demo() const { return demo_; }

  // Loads `file` as the cockpit picture, as "Load Cockpit From PC&X File"
  // does with the file chosen in its dialog (the picture named on the
  // command line comes in here). A relative name is taken from the current
  // folder now, since "Launch GP2" may change that folder later.
  void OpenPicture(const std::string& file);
  // OpenPicture for the picture named on the command line: a failure box
  // names the file and says where it came from, under the load's own text.
  void OpenCommandLinePicture(const std::string& file);
  // The files named on the command line: the picture, then the mask over
  // it, as "Load Mask from LCD file" loads the file chosen in its dialog.
  // With no picture named the mask goes over the last picture, else over
  // the configured game's SVGA cockpit, else a box says that a picture
  // must be opened first. A failure box says where the file came from.
  void OpenCommandLineFiles(const std::string& picture, const std::string& mask);
  // Closes the mask window (and with it the navigator and the damage
  // window) if one is open.
  void CloseCockpit();
  // The tool windows, made once by the start and living for the whole run.
  QPointer<QWidget> FormAbout;
  QPointer<QWidget> FormConfigurationCenter;
  QPointer<QWidget> FormCockpitOptions;

  // The hidden picture holder: the last decoded cockpit picture.
  QImage PictureHolder;

  // The four file dialogs: pictures, LCD save, LCD open, VLX open.
  FileDialogRequest OpenDialog1;
  FileDialogRequest SaveDialog1;
  FileDialogRequest OpenDialog2;
  FileDialogRequest OpenDialog3;

  // Starts the game and the graphics program; English texts, no waiting.
  TAppExec AppExec1;

  // Menu.
  QMenu* File1 = nullptr;
  QAction* LoadCockpitFromPCXFile1 = nullptr;
  QAction* LoadCurrentSVGACockpit1 = nullptr;
  QAction* CloseFile1 = nullptr;
  QAction* LoadMaskfromLCDfile1 = nullptr;
  QAction* LoadMaskfromGP21 = nullptr;
  QAction* SaveMasktoLCDFile1 = nullptr;
  QAction* ImportMaskfromVLXfile1 = nullptr;
  QAction* PatchGP21 = nullptr;
  QAction* RestoreGP2fromBackup1 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* Edit1 = nullptr;
  QAction* Undo1 = nullptr;
  QAction* Redo1 = nullptr;
  QAction* SelectAll1 = nullptr;  // every item and LED outline
  QAction* CheckMask1 = nullptr;
  QMenu* Arrange1 = nullptr;       // align, centre, distribute, same size
  // In the order of the Arrange menu: Align Left, Right, Top, Bottom,
  // Centre Horizontally, Vertically, Distribute Horizontally, Vertically,
  // Same Width, Same Height. Also on ArrangeToolBar, hidden at start.
  QList<QAction*> ArrangeActions;
  QToolBar* ArrangeToolBar = nullptr;
  QAction* SnapToElements1 = nullptr;  // checkable, kept in LCD.INI
  QAction* SnapToPicture1 = nullptr;   // checkable, kept in LCD.INI
  QMenu* View1 = nullptr;
  QAction* ZoomIn1 = nullptr;
  QAction* ZoomOut1 = nullptr;
  QAction* ActualSize1 = nullptr;
  QAction* Elements1 = nullptr;         // "Elements", Ctrl+E
  QAction* AllLCDPositions1 = nullptr;  // "All LCD Positions"
  QAction* PixelGrid1 = nullptr;        // "Pixel Grid"
  QMenu* Options1 = nullptr;
  QAction* CockpitOptions1 = nullptr;
  QAction* LaunchGP21 = nullptr;
  QAction* LaunchGraphicsProgram1 = nullptr;
  QAction* N6 = nullptr;  // hidden separator
  QAction* DamageIndicator1 = nullptr;
  QMenu* Configure1 = nullptr;
  QAction* ConfigurationCenter1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* Help2 = nullptr;
  QAction* N7 = nullptr;  // hidden separator
  QAction* AboutVelmora1 = nullptr;

  // Tool bar.
  QToolBar* ToolBar1 = nullptr;
  QWidget* Panel1 = nullptr;
  QToolButton* SpeedButton1 = nullptr;  // "Load Cockpit File"
  QToolButton* SpeedButton2 = nullptr;  // "Save to VLX file"
  QToolButton* SpeedButton3 = nullptr;  // "Import mask from GP2"
  QToolButton* SpeedButton4 = nullptr;  // "Export mask to GP2"
  QFrame* GroupBox1 = nullptr;
  QLabel* Label1 = nullptr;             // "Selected Mask:"
  ColorList* ColorComboBox1 = nullptr;
  QToolButton* SpeedButton5 = nullptr;  // "Launch GP2"
  QToolButton* SpeedButton6 = nullptr;  // "Launch Graphics Program"
  QPushButton* Button1 = nullptr;       // "solid line", hidden
  QPushButton* Button2 = nullptr;       // "dottedline", hidden

  // Command handlers; each runs inside the guard.
  void LoadCockpitFromPCXFile1Click();
  void LoadCurrentSVGACockpit1Click();
  void FromPCXFile();
  static constexpr const char* kPictureNameLineBreakText =
      "The picture's file name holds a line break, which LCD.INI cannot keep. Please rename "
      "the file and load it again.";
  void LoadMaskfromLCDfile1Click();
  void LoadMaskfromGP21Click();
  void SaveMasktoLCDFile1Click();
  void ImportMaskfromVLXfile1Click();
  void PatchGP21Click();  // also "Export mask to GP2"
  // "Check Mask": the list of what the game would see, or "No problems found.".
  void CheckMask1Click();
  // The list opened by "Check Mask", while it is open.
  QPointer<MaskProblemsWindow> FormMaskProblems;
  void RestoreGP2fromBackup1Click();
  bool AskYesNo(const QString& text);
  void Exit1Click();
  void SelectAll1Click();
  void SnapToElements1Click();
  void SnapToPicture1Click();
  // The Arrange commands greyed out where they would change nothing.
  void SelectionChanged() override;
  void ZoomIn1Click();
  void ZoomOut1Click();
  void ActualSize1Click();
  void Elements1Click();
  void AllLCDPositions1Click();
  void PixelGrid1Click();
  void ElementsWindowClosed() override;
  void CockpitOptions1Click();
  void LaunchGP21Click();
  void LaunchGraphicsProgram1Click();
  void DamageIndicator1Click();
  void ConfigurationCenter1Click();
  void AboutVelmora1Click();
  void ColorComboBox1Change();
  void Button1Click();  // every outline solid
  void Button2Click();  // every outline dotted

 signals:
  // The window was closed: the program ends.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void createActions();
  void createArrangeActions();
  void createMenus();
  void createToolBar();
  void createStatusBar();
  void createFileDialogs();
  // The mask window's zoom, or the one the next picture opens with.
  int CurrentZoom() const;
  void ZoomTo(int zoom);

  QAction* createAction(const char* name, const QString& text, void (TMainForm::*handler)());
  QToolButton* createSpeedButton(const char* name, int x, const QString& hint, int picture,
                              void (TMainForm::*handler)());

  // Before GP2.EXE is patched: when the export would cut values or lose an
  // entry of a shared byte, the problems and "Export anyway?", No the
  // default. True when the export may go on.
  bool MayExportMask();

  // An EAppExec in the plain box captioned with the application title.
  void ExecuteLauncher();
  // Every outline of the mask window solid or dotted, until the next colour
  // refresh puts back the stored style.
  void SetOutlineStyle(bool dotted);

  bool demo_ = false;
  // Said under a failure of the picture being opened from the command line.
  std::string CommandLineNote() const;
  bool pictureFromCommandLine_ = false;
  // The mask named on the command line over the cockpit open now, or over
  // the one it opens first.
  void OpenCommandLineMask(const std::string& file);
  // "Load Mask from LCD file" once the file is chosen.
  void LoadMaskFile(const std::string& file);

  QMdiArea* mdiArea_ = nullptr;
  bool closingCockpit_ = false;
  std::array<QLabel*, 7> statusPanels_{};
};
