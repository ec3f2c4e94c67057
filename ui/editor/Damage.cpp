// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/editor/Damage.h"

#include <QCloseEvent>
#include <QFrame>
#include <QImage>
#include <QShowEvent>

#include "ui/editor/EditorHost.h"
#include "ui/editor/sec.h"
#include "ui/kit/TImage.h"
#include "ui/kit/TShape.h"
#include "ui/kit/guard.h"

namespace {

constexpr int kZoom = 4;
// What the frame and the panel add around the enlarged view.
constexpr int kFrameExtraWidth = 24;
constexpr int kFrameExtraHeight = 42;
constexpr int kPanelExtra = 8;
constexpr int kInset = 4;
// The mask window's left minus this gap is where this window's right edge
// stands; its top is this far below the mask window's top.
constexpr int kGap = 10;

}  // namespace

TFormDamage::TFormDamage(EditorHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName("FormDamage");
  setWindowTitle("Damage");

  Panel2 = new QFrame(this);
  Panel2->setObjectName("Panel2");
  Panel2->setFrameShape(QFrame::Panel);
  Panel2->setFrameShadow(QFrame::Raised);
  Panel2->setGeometry(kInset, kInset, 101, 197);

  TestImage = new TImage(Panel2);
  TestImage->setObjectName("TestImage");
  TestImage->setGeometry(kInset, kInset, 93, 189);

  resize(108, 203);
}

TFormDamage* TFormDamage::Create(EditorHost& host) {
  if (!host.FormSec()) return nullptr;
  auto* form = new TFormDamage(host);
  host.SetFormDamage(form);
  QWidget* frame =
      AddEditorWindow(host.MdiArea(), form, kCloseOnlyFrame);
  frame->show();
  return form;
}

void TFormDamage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  Guarded([this] { FormShow(); });
}

void TFormDamage::FormShow() {
  TFormSec* sec = host_.FormSec();
  if (!sec) return;
  const TShape* led = sec->Shape("vlxled29");
  if (!led) return;
  const QRect source = sec->PicturePlace(led);
  const int w = source.width();
  const int h = source.height();
  const QSize outer(kZoom * w + kFrameExtraWidth, kZoom * h + kFrameExtraHeight);

  // The frame is fixed at the outer size; the client gets what the frame's
  // borders leave of it.
  QWidget* frame = EditorFrame(this);
  if (frame != this) {
    setMinimumSize(0, 0);
    frame->setFixedSize(outer);
  } else {
    const QSize borders = frameGeometry().size() - geometry().size();
    setFixedSize(outer - borders);
  }
  Panel2->setGeometry(kInset, kInset, kZoom * w + kPanelExtra, kZoom * h + kPanelExtra);
  TestImage->setGeometry(kInset, kInset, kZoom * w, kZoom * h);

  // Every picture pixel becomes a crisp block: no smoothing in the scale.
  TestImage->SetStretch(true);
  const QImage picture = sec->Picture();
  if (w > 0 && h > 0 && !picture.isNull()) {
    TestImage->SetPicture(picture.copy(source).scaled(kZoom * w, kZoom * h, Qt::IgnoreAspectRatio,
                                                      Qt::FastTransformation));
  } else {
    TestImage->SetPicture(QImage());
  }

  const QPoint mask = EditorFrame(sec)->pos();
  frame->move(mask.x() - frame->width() - kGap, mask.y() + kGap);
}

void TFormDamage::closeEvent(QCloseEvent* event) {
  Guarded([this] { FormClose(); });
  event->accept();
}

void TFormDamage::FormClose() {
  if (closed_) return;
  closed_ = true;
  if (host_.FormDamage() == this) host_.SetFormDamage(nullptr);
}
