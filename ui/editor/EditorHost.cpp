// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/editor/EditorHost.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "ui/editor/navigator.h"
#include "ui/editor/sec.h"

// Holds the references to the editing windows and finds the widget that stands for each on screen.
// Closing and resizing go through EditorFrame, so callers need not know whether a form sits in an
// area or stands alone. The references own nothing; only the prepared navigator is owned here.
EditorHost::EditorHost() = default;

// Defined here because destroying the unique_ptr needs the complete TFormNavigator, which the
// header only forward-declares.
EditorHost::~EditorHost() = default;

void EditorHost::KeepPreparedNavigator(std::unique_ptr<TFormNavigator> form) {
  preparedNavigator_ = std::move(form);
}

TFormSec* EditorHost::FormSec() const { return static_cast<TFormSec*>(formSec_.data()); }

void EditorHost::SetFormSec(TFormSec* form) { formSec_ = form; }

TFormNavigator* EditorHost::FormNavigator() const {
  return static_cast<TFormNavigator*>(formNavigator_.data());
}

void EditorHost::SetFormNavigator(TFormNavigator* form) { formNavigator_ = form; }

QRect EditorHost::MaskWindowPlace() const {
  TFormSec* form = FormSec();
  if (!form) return {};
  QWidget* frame = EditorFrame(form);
  // A top-level window's geometry() leaves out its title and borders; a sub-window draws its own,
  // so there geometry() includes them.
  return frame->isWindow() ? frame->frameGeometry() : frame->geometry();
}

QWidget* EditorFrame(QWidget* form) {
  if (!form) return nullptr;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) return sub;
  return form;
}

QWidget* AddEditorWindow(QMdiArea* area, QWidget* form, Qt::WindowFlags flags) {
  if (!area) {
    form->setAttribute(Qt::WA_DeleteOnClose);
    return form;
  }
  QMdiSubWindow* sub = area->addSubWindow(form, flags);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  FitEditorFrame(sub);
  return sub;
}

void FitEditorFrame(QWidget* frame) {
  // The editing windows have fixed frames: a sub-window's edges would let
  // the user stretch the frame around a client that keeps its size.
  frame->setMinimumSize(0, 0);
  // setFixedSize below pins both limits, so a second fit must lift them or adjustSize could not
  // leave the old size.
  frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  frame->adjustSize();
  frame->setFixedSize(frame->size());
}

void CloseEditorWindow(QWidget* form) {
  if (QWidget* frame = EditorFrame(form)) frame->close();
}

void SetEditorClientSize(QWidget* form, const QSize& size) {
  form->setFixedSize(size);
  QWidget* frame = EditorFrame(form);
  if (frame != form) FitEditorFrame(frame);
}
