// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The navigator: the small window beside the mask window that edits one
// element of the mask at a time, value by value. Every step changes the mask
// first and then shows the entry again, which places its outline.
#include <QWidget>

#include "ui/editor/MaskEditor.h"

class EditorHost;
class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TSpinEdit;

// The navigator's line for LCD text position `entry`, and its tool tip
// naming every position that moves with it.
QString SharedBytesText(int entry);
QString SharedBytesToolTip(int entry);

class TFormNavigator : public QWidget {
 public:
  explicit TFormNavigator(EditorHost& host, QWidget* parent = nullptr);

  // Creates the navigator as a child of the host's area (no border icons),
  // records it in the host and shows it, which runs FormShow once. A
  // navigator that Prepare built is taken instead of a new one.
  static TFormNavigator* Create(EditorHost& host);
  // Builds a navigator's controls ahead of the first picture (behind the
  // splash), hidden and deaf to the mask editor, and gives it to the host
  // to keep until Create takes it. Building it is half the time a picture
  // takes to open; its showing, with the import from GP2.EXE, stays in
  // Create.
  static void Prepare(EditorHost& host);

  // The kind of element: 0 LCD text position, 1 LED, 2 item rectangle (the
  // values of ElementKind).
  int RadioGroup1ItemIndex() const;
  void SetRadioGroup1ItemIndex(int index);

  void FormShow();
  void FormClose();
  void ComboBoxLCDChange();
  void ComboBoxVLXChange();
  void ComboBoxStringLCDChange();
  void RadioGroup1Click();
  void EnableDeltaXY();
  void DisableDeltaXY();
  void EnableWidthHeigth();
  void DisableWidthHeigth();

  void SBLeftClick();
  void SBRightClick();
  void SBUpClick();
  void SBDownClick();
  void SEditXTopClick();
  void SEditXBottomClick();
  void SEditYTopClick();
  void SEditYBottomClick();
  void SEditHTopClick();
  void SEditHBottomClick();
  void SEditWTopClick();
  void SEditWBottomClick();

  QGroupBox* GBMove = nullptr;
  QToolButton* SBUp = nullptr;
  QToolButton* SBLeft = nullptr;
  QPushButton* Button1 = nullptr;
  QToolButton* SBRight = nullptr;
  QToolButton* SBDown = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QFrame* Panel1 = nullptr;
  QLineEdit* EditNewX = nullptr;
  QLineEdit* EditNewY = nullptr;
  QGroupBox* GBValues = nullptr;
  QLabel* Lx = nullptr;
  QLabel* Ly = nullptr;
  TSpinEdit* SEditX = nullptr;
  TSpinEdit* SEditY = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  TSpinEdit* SEditDX = nullptr;
  TSpinEdit* SEditDY = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  TSpinEdit* SEditH = nullptr;
  TSpinEdit* SEditW = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  QButtonGroup* RadioGroup1Items = nullptr;
  QComboBox* ComboBoxLCD = nullptr;
  // Despite the names: ComboBoxVLX lists the 39 LEDs, ComboBoxStringLCD the
  // 22 item rectangles.
  QComboBox* ComboBoxVLX = nullptr;
  QComboBox* ComboBoxStringLCD = nullptr;
  // Under the lists: the LCD text positions that share bytes of GP2.EXE
  // with the chosen one, and so move with it ("Moves with 7 ... (Y, DY)");
  // empty for a position that shares none.
  QLabel* LabelSharedBytes = nullptr;
  // The navigator's client size: the original 148 x 393 and the line above.
  static constexpr int kWidth = 148, kHeight = 393 + 44;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The constructor's steps, in this order.
  void createMoveGroup();
  void createValuesGroup();
  void createKindGroup();
  void connectControls();
  void connectEditor();
  struct Unconnected {};
  TFormNavigator(EditorHost& host, Unconnected);

  MaskEditor& Editor() const;
  void SetKind(ElementKind kind);
  QComboBox* ListOf(ElementKind kind) const;
  void ListChange(ElementKind kind);
  // The entry chosen in a list, numbered from 1; 0 when none is chosen.
  static int Entry(const QComboBox* list);
  // One step of `value` ("x" or "y") of the selected element: `marker`
  // changes the chosen LCD text position, `dx`/`dy` move an item rectangle
  // or an LED.
  template <class MarkerStep>
  void Step(const char* value, MarkerStep marker, int dx, int dy);
  // One step of the size of the item chosen in the item list; a size never
  // steps below 0.
  void SizeStep(int dWidth, int dHeight);
  // What the mask window asks of the navigator, through the mask editor.
  void SwitchTo(const Element& element);
  void ShowEntry(const Element& element);
  void ChooseFirstEntries();
  // `count` steps of the arrow buttons by the arrow keys (dx, dy: the screen
  // direction, -1, 0 or 1).
  void StepByKeys(int dx, int dy, int count);

  EditorHost& host_;
  bool shown_ = false;
  bool closed_ = false;
  // Arrow-key steps are one undo step however their directions change.
  bool keyStep_ = false;
};
