// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Configuration Center: the paths of GP2.EXE and of a graphics program,
// and the look of the outlines on the mask window. Reads LCD.INI once, when
// it is created; OK writes every key back, Cancel writes nothing.
#include <QDialog>
#include <QPointer>
#include <vector>

class ColorList;
class FilenameEdit;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class RadioGroup;
class TMainForm;

class TFormConfigurationCenter : public QDialog {
  Q_OBJECT

 public:
  // `mainForm` may be null (then only LCD.INI is touched).
  explicit TFormConfigurationCenter(TMainForm* mainForm);

  static constexpr const char* kNoEntry = "No entry, please configure";

  void Button1Click();  // "&Cancel"
  void Button2Click();  // "&OK"

  // The four stored options that the hidden " Saving " group carries.
  bool OptionMask = false;
  bool OptionPrompt = true;
  bool OptionUserinfo = true;
  bool OptionComment = true;

  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;  // "General"
  QWidget* TabSheet2 = nullptr;  // "User Info", never shown
  QWidget* TabSheet3 = nullptr;  // "Mask "
  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label1 = nullptr;
  FilenameEdit* FilenameEdit1 = nullptr;  // GP2.EXE
  QLabel* Label2 = nullptr;
  FilenameEdit* FilenameEdit2 = nullptr;  // graphics program
  QLabel* Label7 = nullptr;
  FilenameEdit* FilenameEdit3 = nullptr;  // DOSBox
  QGroupBox* GroupBox2 = nullptr;         // " Saving ", hidden
  QCheckBox* CheckBox1 = nullptr;         // Prompt
  QCheckBox* CheckBox2 = nullptr;         // Userinfo
  QCheckBox* CheckBox3 = nullptr;         // Comment
  QCheckBox* CheckBox4 = nullptr;         // Mask
  QLineEdit* Edit1 = nullptr;             // user name
  QLineEdit* Edit2 = nullptr;             // e-mail
  QPlainTextEdit* Memo1 = nullptr;        // comments
  RadioGroup* RadioGroup1 = nullptr;      // " Lines "
  RadioGroup* RadioGroup2 = nullptr;      // " Background " of the unselected outlines
  QGroupBox* GroupBox3 = nullptr;         // " Unselected Colors "
  ColorList* ColorComboBox1 = nullptr;    // BackColor1, LEDs and indicators
  ColorList* ColorComboBox2 = nullptr;    // BackColor2, item rectangles
  ColorList* ColorComboBox3 = nullptr;    // BackColor3, LCD text marker
  QGroupBox* GroupBox4 = nullptr;         // " Selected Item "
  QLabel* Label6 = nullptr;
  ColorList* ColorComboBox4 = nullptr;    // Color
  RadioGroup* RadioGroup3 = nullptr;      // " Background " of the selected outline
  QPushButton* Button1 = nullptr;         // "&Cancel"
  QPushButton* Button2 = nullptr;         // "&OK"

 public slots:
  void reject() override;  // Escape

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void createGeneralPage();
  void createUserInfoPage();
  void createMaskPage();
  // The path fields and their `Paths` keys, read at creation and written by
  // OK as the bytes they hold.
  struct PathField {
    FilenameEdit* edit;
    const char* key;
    const char* unset;  // shown when the key is absent
  };
  std::vector<PathField> PathFields() const;
  void ReadSettings();
  void EnableMainForm();

  QPointer<TMainForm> mainForm_;
};
