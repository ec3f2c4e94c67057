// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Cockpit Options" dialog: the driver aids of the five levels, the fuel
// display switch, four RPM LEDs (on/off, colour, RPM value) and four warning
// LEDs (on/off, colour). Every showing imports the values from GP2.EXE afresh;
// "&Export" patches them back; "&OK" and the close box only hide the dialog.
//
// A tool window: created once at start, shown modeless and on top. Whoever
// shows it disables the main window first; closing the dialog, whichever way,
// enables the window given to the constructor again and calls OnClosed.
// The dialog has no parent, so disabling the main window never disables it.
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "options/cockpitoptions.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TJCheck;

class TFormCockpitOptions : public QWidget {
  Q_OBJECT
 public:
  explicit TFormCockpitOptions(QWidget* mainWindow = nullptr);

  // Runs after every closing, after the main window was enabled again.
  std::function<void()> OnClosed;

  // LED rows in the dialog's order: 0..3 RPM rows 1..4, 4..7 warning LEDs 1..4.
  static constexpr int kRowCount = 8;
  int LedCode(int row) const { return rows_[static_cast<std::size_t>(row)].code; }
  // The values Export would write now.
  CockpitOptions CurrentValues() const;
  // The GP2.EXE name of the last Import; the Exports use it.
  const std::string& FileName() const { return fileName_; }

  // Handlers.
  void FormCreate();
  void FormShow();
  void FormClose();
  void Button1Click();
  void Button4Click();
  void ButtonExportClick();
  void ComboBox1Change();
  void Button3Click();
  void Button2Click();
  void Edit1Change();
  // JCheck1Click .. JCheck7Click.
  void JCheckClick(int number);
  // SpeedButton1Click .. SpeedButton24Click: three a row, green, amber, red.
  void SpeedButtonClick(int number);
  // CheckBox2Click .. CheckBox9Click: the On boxes of the eight LED rows.
  void CheckBoxClick(int number);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct LedRow {
    QCheckBox* onBox = nullptr;
    std::array<QToolButton*, 3> buttons{};  // codes 1, 2, 3
    QButtonGroup* group = nullptr;
    QLabel* preview = nullptr;
    int code = 0;   // what Export writes; 0 while the On box is cleared
    int saved = 0;  // the colour the On box brings back
  };

  void createDriverAids();
  void createRpmLeds();
  void createWarningLeds();
  void createFuelAndButtons();
  void createHiddenControls();
  LedRow& createLedRow(int row, QWidget* group, QFrame* panel, QCheckBox* onBox, int rowTop,
                    int firstButton, QPoint previewAt, int startColour);

  int ChosenLevel() const;
  void ColourPress(int row, int code);
  void ImportIntoRow(int row, int c);
  QLineEdit* Edit(int number) const { return edits_[static_cast<std::size_t>(number - 1)]; }

  QPointer<QWidget> mainWindow_;
  std::string fileName_;
  std::array<std::uint8_t, kAidLevelCount> aidFlags_{};
  std::array<LedRow, kRowCount> rows_{};
  bool shownBefore_ = false;

  QGroupBox* GroupBox4 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  std::array<TJCheck*, kAidCount> jchecks_{};
  std::array<QSpinBox*, kRpmCount> spins_{};
  QCheckBox* CheckBox1 = nullptr;
  QPushButton* ButtonExport = nullptr;
  std::array<QLineEdit*, 11> edits_{};
};
