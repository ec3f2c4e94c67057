// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the mask window and the navigator need of the window that holds them.
// The main window implements it; tests implement it with a small stand-in.
//
// A picture load runs, in this order:
//   TFormSec::Create(host);             // shown at once: no selection, colours
//   ...CockpitLoaded = true...
//   TFormNavigator::Create(host);       // beside it; imports the mask, places all
//   host.FormSec()->SetPicture(image);  // picture area 0,0 640x480, client fitted
//   host.FormSec()->setWindowTitle(PCXFileName);
//   ...loaded state...
//   host.FormSec()->SetValuesClick();
// and closing goes through CloseEditorWindow(host.FormSec()), which runs the
// mask window's FormClose (no-cockpit state, damage window and navigator
// closed, all three references cleared) exactly as its close button does.
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>

#include "ui/editor/MaskEditor.h"

class QMdiArea;
class QMdiSubWindow;
class TFormSec;
class TFormNavigator;

class EditorHost {
 public:
  EditorHost();
  virtual ~EditorHost();

  // Status bar panel `panel` (numbered from 0) shows `text`. The editing
  // windows write panels 1, 3 and 5.
  virtual void SetStatusPanel(int panel, const QString& text) = 0;
  // The mask window has closed: the no-cockpit state (CockpitLoaded false,
  // the loaded-state commands disabled).
  virtual void EnterNoCockpitState() = 0;
  // The area the editing windows are added to as children; nullptr lets them
  // stand as windows of their own.
  virtual QMdiArea* MdiArea() = 0;
  // The selection of the mask window, or the mask under it, has changed:
  // commands that act on the selection look again whether they can.
  virtual void SelectionChanged() {}
  // The mask window is about to close: false keeps it open (the user chose
  // to keep unsaved changes).
  virtual bool MayCloseMask() { return true; }

  // The references to the three editing windows; each is cleared when its
  // window closes, so "is there a mask window" is a test for nullptr.
  virtual TFormSec* FormSec() const;
  virtual void SetFormSec(TFormSec* form);
  virtual TFormNavigator* FormNavigator() const;
  virtual void SetFormNavigator(TFormNavigator* form);
  virtual QWidget* FormDamage() const { return formDamage_; }
  virtual void SetFormDamage(QWidget* form) { formDamage_ = form; }
  // The Elements window, open beside the navigator while a picture is.
  virtual QWidget* FormElements() const { return formElements_; }
  virtual void SetFormElements(QWidget* form) { formElements_ = form; }
  // The user closed the Elements window.
  virtual void ElementsWindowClosed() {}

  // Left, top, width and height of the mask window's frame in the area; the
  // navigator places itself beside it. Empty when there is no mask window.
  virtual QRect MaskWindowPlace() const;

  // A navigator built ahead (TFormNavigator::Prepare), kept hidden until
  // the first picture's Create takes it; nullptr when there is none.
  bool HasPreparedNavigator() const { return preparedNavigator_ != nullptr; }
  void KeepPreparedNavigator(std::unique_ptr<TFormNavigator> form);
  TFormNavigator* TakePreparedNavigator() { return preparedNavigator_.release(); }

  // The selection and every change of the mask made in the editing windows.
  MaskEditor& Editor() { return editor_; }

 private:
  MaskEditor editor_;
  QPointer<QWidget> formSec_;
  QPointer<QWidget> formNavigator_;
  QPointer<QWidget> formDamage_;
  QPointer<QWidget> formElements_;
  std::unique_ptr<TFormNavigator> preparedNavigator_;
};

// The frame that stands for an editing window on screen: its sub-window in
// the area, or the window itself when it stands alone.
QWidget* EditorFrame(QWidget* form);
// Adds `form` to `area` (when there is one) in a sub-window with `flags` that
// is destroyed on close; a window standing alone is destroyed on close too.
// Returns the frame.
QWidget* AddEditorWindow(QMdiArea* area, QWidget* form, Qt::WindowFlags flags);
// Fixes a sub-window's frame at the size that fits its client.
void FitEditorFrame(QWidget* frame);
// The frame of the mask and damage windows: fixed, a title, the close button only.
inline constexpr Qt::WindowFlags kCloseOnlyFrame = Qt::SubWindow | Qt::CustomizeWindowHint |
                                                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                   Qt::WindowCloseButtonHint;
// Closes an editing window through its frame, so its close handler runs and
// the window is destroyed once the close has completed.
void CloseEditorWindow(QWidget* form);
// Gives an editing window the client size `size` and fits its frame to it.
void SetEditorClientSize(QWidget* form, const QSize& size);
