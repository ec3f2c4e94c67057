// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/editor/sec.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRubberBand>
#include <QScrollArea>
#include <QScrollBar>
#include <QKeyEvent>
#include <QShowEvent>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>

#include "ui/editor/EditorHost.h"
#include "ui/editor/PictureOverlay.h"
#include "ui/editor/navigator.h"  // closed with this window
#include "mask/ElementList.h"
#include "mask/lcdinout.h"
#include "platform/IniFile.h"
#include "platform/floordiv.h"
#include "ui/kit/ColorValue.h"
#include "ui/kit/TImage.h"
#include "ui/kit/TShape.h"
#include "ui/kit/guard.h"

namespace {

struct ShapeDesign {
  const char* name;
  int left, top, width, height;
};

// The shapes from the bottom of the stacking order to its top, with the place
// and size each has until the mask places it.
constexpr std::array<ShapeDesign, 62> kShapeDesigns{{
    {"vlxled10", 11, 19, 11, 11},      {"vlxled11", 31, 19, 11, 11},
    {"vlxled12", 51, 19, 11, 11},      {"vlxled13", 71, 19, 11, 11},
    {"vlxled17", 11, 35, 11, 11},      {"vlxled8", 119, 11, 21, 28},
    {"vlxled16", 27, 35, 11, 11},      {"vlxled14", 59, 35, 11, 11},
    {"vlxled15", 43, 35, 11, 11},      {"vlxled23", 75, 35, 11, 11},
    {"vlxled18", 11, 51, 11, 11},      {"vlxled19", 27, 51, 11, 11},
    {"vlxled20", 43, 51, 11, 11},      {"vlxled21", 59, 51, 11, 11},
    {"vlxled22", 75, 51, 11, 11},      {"vlxled1", 11, 67, 13, 12},
    {"vlxled2", 27, 67, 13, 12},       {"vlxled3", 43, 67, 13, 12},
    {"vlxled4", 59, 67, 13, 12},       {"vlxled5", 75, 67, 13, 12},
    {"vlxled6", 91, 67, 13, 12},       {"vlxled7", 107, 67, 13, 12},
    {"vlxled9", 143, 11, 21, 28},      {"vlxled24", 11, 83, 26, 15},
    {"vlxled25", 139, 83, 15, 15},     {"vlxled28", 195, 72, 8, 3},
    {"vlxled27", 191, 68, 8, 3},       {"vlxled26", 187, 64, 8, 3},
    {"vlxled29", 179, 11, 20, 41},     {"LCDText", 303, 123, 50, 15},
    {"Shape_size_1", 319, 19, 15, 15}, {"Shape_size_2", 335, 19, 15, 15},
    {"Shape_size_3", 351, 19, 15, 15}, {"Shape_size_4", 367, 19, 15, 15},
    {"Shape_size_5", 383, 19, 15, 15}, {"Shape_size_6", 303, 35, 15, 15},
    {"Shape_size_7", 319, 35, 15, 15}, {"Shape_size_8", 335, 35, 15, 15},
    {"Shape_size_9", 351, 35, 15, 15}, {"Shape_size_10", 367, 35, 15, 15},
    {"Shape_size_11", 383, 35, 15, 15}, {"Shape_size_12", 303, 51, 15, 15},
    {"Shape_size_13", 319, 51, 15, 15}, {"Shape_size_14", 335, 51, 15, 15},
    {"Shape_size_15", 351, 51, 15, 15}, {"Shape_size_16", 367, 51, 15, 15},
    {"Shape_size_17", 383, 51, 15, 15}, {"Shape_size_18", 303, 67, 15, 15},
    {"Shape_size_19", 319, 67, 15, 15}, {"Shape_size_20", 335, 67, 15, 15},
    {"Shape_size_21", 351, 67, 15, 15}, {"Shape_size_22", 367, 67, 15, 15},
    {"vlxled32", 219, 128, 4, 6},      {"vlxled33", 235, 128, 4, 6},
    {"vlxled34", 219, 152, 4, 6},      {"vlxled35", 235, 152, 4, 6},
    {"vlxled30", 223, 120, 14, 6},     {"vlxled31", 223, 160, 10, 5},
    {"vlxled36", 227, 128, 4, 14},     {"vlxled37", 227, 144, 4, 14},
    {"vlxled38", 247, 128, 4, 14},     {"vlxled39", 247, 144, 4, 14},
}};

constexpr int kPictureWidth = 640;
// Between the mask window and the navigator beside it.
constexpr int kNavigatorGap = 10;
constexpr int kPictureHeight = 480;

Element ItemElement(std::size_t n) { return {ElementKind::Item, static_cast<int>(n)}; }

// The frame that says the mask window has the keyboard: drawn over the
// view's edges while the window has the focus, invisible otherwise.
class FocusFrame : public QWidget {
 public:
  explicit FocusFrame(QWidget* form) : QWidget(form), form_(form) {
    setObjectName("FocusFrame");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!form_->hasFocus()) return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }

 private:
  QWidget* form_;
};

// A small square beside the primary item's outline; dragging it resizes
// the item. The same size in screen pixels at every zoom.
class ResizeHandle : public QWidget {
 public:
  static constexpr int kSize = 5;
  ResizeHandle(QWidget* parent, int index) : QWidget(parent) {
    setObjectName(QString("ResizeHandle%1").arg(index));
    setFixedSize(kSize, kSize);
    static const Qt::CursorShape cursors[] = {
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    setCursor(cursors[index]);
    hide();
  }
  std::function<void(QMouseEvent*)> OnPress, OnMove, OnRelease;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), Qt::white);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (OnPress) OnPress(e);
    e->accept();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (OnMove) OnMove(e);
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (OnRelease) OnRelease(e);
    e->accept();
  }
};

// Which edges of the item a handle moves: left, top, right, bottom.
struct HandleEdges {
  bool left, top, right, bottom;
};
constexpr HandleEdges kHandleEdges[8] = {
    {true, true, false, false},  {false, true, false, false}, {false, true, true, false},
    {false, false, true, false}, {false, false, true, true},  {false, false, false, true},
    {true, false, false, true},  {true, false, false, false}};

// The LCD markers' colour: the first of these far from every colour the
// outlines are drawn in (a marker in the LEDs' cyan would pass for an LED).
QColor ColourApartFrom(const QList<QColor>& taken) {
  const auto near = [&taken](const QColor& c) {
    return std::any_of(taken.begin(), taken.end(), [&c](const QColor& t) {
      return std::abs(c.red() - t.red()) + std::abs(c.green() - t.green()) +
                 std::abs(c.blue() - t.blue()) < 150;
    });
  };
  for (const QColor& c : {QColor(0, 230, 230), QColor(255, 230, 0), QColor(255, 0, 255),
                          QColor(255, 255, 255), QColor(0, 255, 0), QColor(0, 64, 255)})
    if (!near(c)) return c;
  return QColor(255, 255, 255);
}

// "12 CAR/BEST/RUNNERS text pos (6)", a line for every entry of the marker.
QString MarkerHint(const LcdMarker& marker) {
  QStringList lines;
  for (int entry : marker.entries)
    lines << QString::number(entry) + " " + ElementName({ElementKind::LcdText, entry});
  return lines.join('\n');
}
Element LedElement(std::size_t n) { return {ElementKind::Led, static_cast<int>(n)}; }

}  // namespace

TFormSec::TFormSec(EditorHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName("FormSec");
  setWindowTitle("Second Form");

  SetValues = new QPushButton("SetValues", this);
  SetValues->setObjectName("SetValues");
  SetValues->hide();
  connect(SetValues, &QPushButton::clicked, this, guarded([this] { SetValuesClick(); }));
  RefreshSizes = new QPushButton("RefreshSizes", this);
  RefreshSizes->setObjectName("RefreshSizes");
  RefreshSizes->hide();
  connect(RefreshSizes, &QPushButton::clicked, this, guarded([this] { RefreshSizesClick(); }));

  zoom_ = StoredZoom();
  zoomToStore_ = new QTimer(this);
  zoomToStore_->setSingleShot(true);
  zoomToStore_->setInterval(kZoomStoreDelayMs);
  connect(zoomToStore_, &QTimer::timeout, this, guarded([this] { StoreZoom(zoom_); }));
  // The picture area scrolls inside the window once the zoom outgrows it.
  View = new QScrollArea(this);
  View->setObjectName("View");
  View->setFrameShape(QFrame::NoFrame);
  View->setFocusPolicy(Qt::NoFocus);  // the arrow keys are the element's
  View->viewport()->installEventFilter(this);
  // A zoomed window is fitted to the area again when the area changes size.
  if (QMdiArea* mdi = host_.MdiArea()) mdi->viewport()->installEventFilter(this);
  canvas_ = new QWidget;
  canvas_->setObjectName("PictureArea");
  View->setWidget(canvas_);
  setFocusPolicy(Qt::StrongFocus);

  // The picture lies lowest; every shape is created above it, in order.
  Image1 = new TImage(canvas_);
  Image1->setObjectName("Image1");
  SetPicturePlace(Image1, QRect(16, 224, 153, 129));
  Image1->setMouseTracking(true);  // the cursor's pixel, the LCD markers' hints
  Image1->installEventFilter(this);
  overlay_ = new PictureOverlay(canvas_);
  overlay_->setObjectName("PictureOverlay");
  overlay_->SetMarkersShown(StoredAllLcdPositions());
  overlay_->SetGrid(StoredPixelGrid());
  CreateShapes();
  focusFrame_ = new FocusFrame(this);
  // A drag on the bare picture draws the rubber band.
  band_ = new QRubberBand(QRubberBand::Rectangle, canvas_);
  band_->setObjectName("SelectionBand");
  band_->hide();
  // The guide lines of a snap, over everything on the picture.
  for (QWidget** guide : {&guideAcross_, &guideDown_}) {
    *guide = new QWidget(canvas_);
    (*guide)->setAttribute(Qt::WA_TransparentForMouseEvents);
    (*guide)->setAutoFillBackground(true);
    QPalette palette = (*guide)->palette();
    palette.setColor(QPalette::Window, QColor(255, 0, 255));
    (*guide)->setPalette(palette);
    (*guide)->hide();
  }
  guideAcross_->setObjectName("GuideAcross");
  guideDown_->setObjectName("GuideDown");
  for (int i = 0; i < 8; ++i) {
    auto* handle = new ResizeHandle(canvas_, i);
    handle->OnPress = [this, i](QMouseEvent* e) { HandlePress(i, e); };
    handle->OnMove = [this](QMouseEvent* e) { HandleMove(e); };
    handle->OnRelease = [this](QMouseEvent* e) { HandleRelease(e); };
    handles_.append(handle);
  }

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  noneselected1 = PopupMenu1->addAction("<none selected>");
  noneselected1->setObjectName("noneselected1");
  N1 = PopupMenu1->addSeparator();
  N1->setObjectName("N1");
  SendToBack1 = PopupMenu1->addAction("Send To Back");
  SendToBack1->setObjectName("SendToBack1");
  BringToFront1 = PopupMenu1->addAction("Bring To Front");
  BringToFront1->setObjectName("BringToFront1");
  connect(SendToBack1, &QAction::triggered, this, guarded([this] { SendToBack1Click(); }));
  connect(BringToFront1, &QAction::triggered, this, guarded([this] { BringToFront1Click(); }));

  LayOut();

  MaskEditor& editor = Editor();
  connect(&editor, &MaskEditor::ElementShown, this,
          [this](Element element) { Guarded([&] { PlaceShape(element); SetValuesClick(); }); });
  connect(&editor, &MaskEditor::OutlinesPlacementRequested, this,
          guarded([this] { PushMaskToShapes(ShapeGroup::Both); }));
  connect(&editor, &MaskEditor::ModifiedChanged, this,
          [this](bool modified) { ShowModified(modified); });
  connect(&editor, &MaskEditor::MaskRestored, this,
          [this](Element focus) { Guarded([&] { ShowRestoredMask(focus); }); });
  // The LCD markers follow every change of the mask and of the chosen entry.
  for (auto signal : {&MaskEditor::ElementShown, &MaskEditor::MaskRestored})
    connect(&editor, signal, this, [this] { UpdateMarkers(); });
  connect(&editor, &MaskEditor::OutlinesPlacementRequested, this, [this] { UpdateMarkers(); });
  connect(editor.UndoStack(), &QUndoStack::indexChanged, this, [this] { UpdateMarkers(); });
}

TFormSec::~TFormSec() {
  // The program ends without closing the window: a zoom not yet kept is
  // kept now.
  Guarded([this] { StorePendingZoom(); });
}

MaskEditor& TFormSec::Editor() const { return host_.Editor(); }

void TFormSec::CreateShapes() {
  for (const ShapeDesign& design : kShapeDesigns) {
    auto* shape = new TShape(canvas_);
    shape->setObjectName(design.name);
    SetPicturePlace(shape, QRect(design.left, design.top, design.width, design.height));
    shape->SetPenColor(Qt::white);
    shape->SetBrushStyle(TShape::BrushStyle::Clear);
    shape->SetShowHint(shape->objectName() != "vlxled25");
    shape->SetHint(ElementName(ElementOfShape(shape->objectName())));  // the marker has none
    shape->OnMouseDown = [this](TShape* s, QMouseEvent* e) { ShapeMouseDown(s, e); };
    shape->OnMouseMove = [this](TShape* s, QMouseEvent* e) { ShapeMouseMove(s, e); };
    shape->OnMouseUp = [this](TShape* s, QMouseEvent* e) { ShapeMouseUp(s, e); };
    shape->setMouseTracking(true);  // the highlight of the outline under the mouse
    shapes_.append(shape);
  }
}

TFormSec* TFormSec::Create(EditorHost& host) {
  auto* form = new TFormSec(host);
  host.SetFormSec(form);
  QWidget* frame =
      AddEditorWindow(host.MdiArea(), form, kCloseOnlyFrame);
  frame->show();
  return form;
}

TShape* TFormSec::SelectedShape() const {
  const Element selected = Editor().Selected();
  return selected.kind == ElementKind::None ? nullptr : Shape(ShapeName(selected));
}

void TFormSec::SetSelectedShape(TShape* shape) {
  Editor().Select(shape ? ElementOfShape(shape->objectName()) : Element{});
}

void TFormSec::SetPicture(const QImage& picture) {
  picture_ = picture;
  pictureKeys_.reset();
  SetPicturePlace(Image1, QRect(0, 0, kPictureWidth, kPictureHeight));
  Image1->SetPicture(picture);
  LayOut();
}

int TFormSec::StoredZoom() {
  return std::clamp(IniFile().ReadInteger("Options", "Zoom", 1), kMinZoom, kMaxZoom);
}

void TFormSec::StoreZoom(int zoom) {
  IniFile().WriteInteger("Options", "Zoom", std::clamp(zoom, kMinZoom, kMaxZoom));
}

void TFormSec::SetZoom(int zoom) { ZoomAround(zoom, std::nullopt); }

void TFormSec::ZoomAround(int zoom, std::optional<QPoint> globalAnchor) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  if (zoom != zoom_) {
    // The picture point under the anchor stays under it: the mouse for the
    // wheel, else the middle of the view. The anchor is a screen point, as
    // the window may move when it grows or shrinks; a pixel is anchored by
    // its centre, so the same picture pixel stays under the mouse.
    QScrollBar* across = View->horizontalScrollBar();
    QScrollBar* down = View->verticalScrollBar();
    QWidget* viewport = View->viewport();
    const auto anchorInView = [&] {
      return globalAnchor ? QPointF(viewport->mapFromGlobal(*globalAnchor)) + QPointF(0.5, 0.5)
                          : QPointF(viewport->width() / 2.0, viewport->height() / 2.0);
    };
    const QPointF anchor = anchorInView();
    const QPointF picturePoint((across->value() + anchor.x()) / zoom_,
                               (down->value() + anchor.y()) / zoom_);
    RememberPlacesAt1x(zoom);
    QList<QPair<QWidget*, QRect>> places;
    for (QObject* child : canvas_->children())
      if (auto* control = qobject_cast<QWidget*>(child))
        places.append({control, PicturePlace(control)});
    zoom_ = zoom;
    for (const auto& [control, place] : places) SetPicturePlace(control, place);
    LayOut();
    if (zoom_ == 1 && placesAt1x_)
      RestorePlacesAt1x();
    else
      PlaceNavigatorBeside();
    const QPointF anchorNow = anchorInView();
    across->setValue(static_cast<int>(std::lround(picturePoint.x() * zoom_ - anchorNow.x())));
    down->setValue(static_cast<int>(std::lround(picturePoint.y() * zoom_ - anchorNow.y())));
  }
  // Kept in LCD.INI once the zooming pauses: the write is synced to disk,
  // which takes longer than the step itself, and a wheel turned through
  // several zooms needs only the last one kept.
  zoomToStore_->start();
}

void TFormSec::StorePendingZoom() {
  if (!zoomToStore_->isActive()) return;
  zoomToStore_->stop();
  StoreZoom(zoom_);
}

void TFormSec::RememberPlacesAt1x(int newZoom) {
  if (zoom_ != 1 || newZoom == 1) return;
  const QWidget* frame = EditorFrame(this);
  const QWidget* navigator = EditorFrame(host_.FormNavigator());
  placesAt1x_ = PlacesAt1x{frame->pos(), navigator ? std::optional(navigator->pos()) : std::nullopt};
}

void TFormSec::RestorePlacesAt1x() {
  // Both windows where they stood before the zoom; a navigator opened since
  // then comes beside the mask window as after any zoom.
  EditorFrame(this)->move(placesAt1x_->frame);
  QWidget* navigator = EditorFrame(host_.FormNavigator());
  if (navigator && placesAt1x_->navigator)
    navigator->move(*placesAt1x_->navigator);
  else
    PlaceNavigatorBeside();
  placesAt1x_.reset();
}

QRect TFormSec::PicturePlace(const QWidget* control) const {
  const QRect g = control->geometry();
  return QRect(FloorDiv(g.x(), zoom_), FloorDiv(g.y(), zoom_), g.width() / zoom_,
               g.height() / zoom_);
}

void TFormSec::SetPicturePlace(QWidget* control, const QRect& place) {
  control->setGeometry(place.x() * zoom_, place.y() * zoom_, place.width() * zoom_,
                       place.height() * zoom_);
}

void TFormSec::MoveOnPicture(QWidget* control, QPoint topLeft) { control->move(topLeft * zoom_); }

QPoint TFormSec::PicturePoint(QPoint inArea) const {
  return {FloorDiv(inArea.x(), zoom_), FloorDiv(inArea.y(), zoom_)};
}

void TFormSec::LayOut() {
  const QSize area(kPictureWidth * zoom_, kPictureHeight * zoom_);
  canvas_->setFixedSize(area);
  Image1->SetZoom(zoom_);
  for (TShape* shape : shapes_) shape->SetPenWidth(OutlineWidth());
  PlaceHandles();
  // At 1x the window is the picture's 640 x 480 whatever the room; zoomed,
  // it grows up to the room the area leaves beside the navigator and
  // scrolls beyond.
  QMdiArea* mdi = host_.MdiArea();
  QWidget* frame = EditorFrame(this);
  const QRect framePlace = frame->geometry();
  QSize client = area;
  if (zoom_ > 1 && mdi) {
    const QSize borders = frame == this ? QSize() : frame->size() - size();
    client = area.boundedTo(Room() - borders).expandedTo(QSize(kPictureWidth, kPictureHeight));
  }
  View->setGeometry(QRect(QPoint(0, 0), client));
  overlay_->setGeometry(QRect(QPoint(0, 0), area));
  overlay_->SetZoom(zoom_);
  focusFrame_->setGeometry(View->geometry());
  focusFrame_->raise();
  SetEditorClientSize(this, client);
  // At 1x both windows keep the places they were given. Zoomed, a frame
  // that grew past the room's edge comes back inside it, and the navigator
  // follows it: a picture that opens zoomed fills the whole area until the
  // navigator has taken its column, so the navigator opened past the edge.
  if (zoom_ == 1 || !mdi || frame == this) return;
  const QSize room = Room();
  frame->move(std::min(frame->x(), std::max(0, room.width() - frame->width())),
              std::min(frame->y(), std::max(0, room.height() - frame->height())));
  if (frame->geometry() != framePlace) PlaceNavigatorBeside();
}

QSize TFormSec::Room() const {
  QMdiArea* mdi = host_.MdiArea();
  if (!mdi) return {};
  QSize room = mdi->viewport()->size();
  if (const QWidget* navigator = EditorFrame(host_.FormNavigator()))
    room.rwidth() -= navigator->width() + 2 * kNavigatorGap;
  if (const QWidget* elements = EditorFrame(host_.FormElements()))
    room.rwidth() -= elements->width() + kNavigatorGap;
  return room;
}

void TFormSec::PlaceNavigatorBeside() {
  QWidget* navigator = EditorFrame(host_.FormNavigator());
  QMdiArea* mdi = host_.MdiArea();
  const QWidget* frame = EditorFrame(this);
  if (!navigator || !mdi || frame == this) return;
  const int lowest = std::max(0, mdi->viewport()->height() - navigator->height());
  navigator->move(frame->x() + frame->width() + kNavigatorGap,
                  std::clamp(navigator->y(), 0, lowest));
  if (QWidget* elements = EditorFrame(host_.FormElements()))
    elements->move(navigator->x() + navigator->width() + kNavigatorGap, navigator->y());
}

QImage TFormSec::Picture() const { return Image1->Picture(); }

TShape* TFormSec::Shape(const QString& name) const {
  for (TShape* shape : shapes_)
    if (shape->objectName() == name) return shape;
  return nullptr;
}

QStringList TFormSec::StackingOrder() const {
  QStringList names;
  for (QObject* child : canvas_->children()) {
    if (child == Image1 || dynamic_cast<TShape*>(child)) names << child->objectName();
  }
  return names;
}

void TFormSec::SetValuesClick() {
  const IniFile ini;
  const QColor selected = ColorFromValue(ini.ReadInteger("Options", "Color", 255));
  const QColor leds = ColorFromValue(ini.ReadInteger("Options", "BackColor1", 255));
  const QColor items = ColorFromValue(ini.ReadInteger("Options", "BackColor2", 255));
  const QColor marker = ColorFromValue(ini.ReadInteger("Options", "BackColor3", 255));
  overlay_->SetMarkerColour(ColourApartFrom({selected, leds, items, marker}));
  const auto pen = ini.ReadInteger("Mask", "Outline", 1) == 1 ? TShape::PenStyle::Solid
                                                               : TShape::PenStyle::Dot;
  const auto brush = ini.ReadInteger("Mask", "Background", 0) == 1 ? TShape::BrushStyle::Solid
                                                                    : TShape::BrushStyle::Clear;
  const auto selectedBrush = ini.ReadInteger("Mask", "SelBackground", 0) == 1
                                 ? TShape::BrushStyle::Solid
                                 : TShape::BrushStyle::Clear;
  for (TShape* shape : shapes_) {
    const ElementKind kind = ElementOfShape(shape->objectName()).kind;
    const QColor& colour = kind == ElementKind::Item      ? items
                           : kind == ElementKind::LcdText ? marker
                                                          : leds;
    shape->SetPenColor(colour);
    shape->SetBrushColor(colour);
    shape->SetPenStyle(pen);
    shape->SetBrushStyle(brush);
  }
  if (TShape* shape = SelectedShape()) {
    shape->SetPenColor(selected);
    shape->SetBrushColor(selected);
    shape->SetBrushStyle(selectedBrush);
  }
  RefreshSizesClick();
  KeepSelectionWithPrimary();
  ShowSelectionFrames();
  PlaceHandles();
  host_.SelectionChanged();
}

// --- several outlines at once ----------------------------------------------

namespace {

bool IsOutline(const Element& e) { return e.kind == ElementKind::Item || e.kind == ElementKind::Led; }

}  // namespace

void TFormSec::KeepSelectionWithPrimary() {
  const Element primary = Editor().Selected();
  if (!IsOutline(primary))
    selection_.clear();
  else if (!selection_.contains(primary))
    selection_ = {primary};
}

void TFormSec::ShowSelectionFrames() {
  // One selected outline looks as it always has: only its colour tells it.
  const bool several = selection_.size() >= 2;
  for (TShape* shape : shapes_)
    shape->SetSelectionFrame(several && selection_.contains(ElementOfShape(shape->objectName())));
}

void TFormSec::SetSelection(const QList<Element>& elements, const Element& primary) {
  QList<Element> chosen;
  for (const Element& e : elements)
    if (IsOutline(e) && IsInTable(e) && !chosen.contains(e)) chosen.append(e);
  if (chosen.isEmpty()) {
    ClearSelection();
    return;
  }
  const Element lead = chosen.contains(primary) ? primary : chosen.last();
  selection_ = chosen;
  if (!(lead == Editor().Selected())) {
    Editor().Select(lead);
    if (TShape* shape = Shape(ShapeName(lead))) host_.SetStatusPanel(1, shape->Hint());
    // The navigator shows the new primary, as for a click on it.
    Editor().SwitchNavigatorTo(lead);
  }
  SetValuesClick();
}

void TFormSec::ToggleSelected(const Element& element) {
  if (!IsOutline(element)) return;
  QList<Element> now = selection_;
  if (now.removeOne(element)) {
    if (now.isEmpty()) {
      ClearSelection();
      return;
    }
    const Element primary = Editor().Selected();
    SetSelection(now, primary == element ? now.last() : primary);
    return;
  }
  now.append(element);
  SetSelection(now, element);
}

void TFormSec::SelectAll() {
  QList<Element> all;
  for (std::size_t n = 1; n <= kItemCount; ++n) all.append(ItemElement(n));
  for (std::size_t n = 1; n <= kLedCount; ++n) all.append(LedElement(n));
  const Element primary = Editor().Selected();
  SetSelection(all, IsOutline(primary) ? primary : ItemElement(1));
}

void TFormSec::ClearSelection() {
  selection_.clear();
  Editor().Select({});
  SetValuesClick();
}

void TFormSec::MoveSelection(QPoint by, const QString& mergeKey) {
  const QList<Element> moving = selection_;
  const Element primary = Editor().Selected();
  Editor().Change(QString("Move %1 elements").arg(moving.size()), primary,
                  [&](CockpitMask& mask) {
                    for (const Element& e : moving) {
                      MaskPoint& at = e.kind == ElementKind::Item
                                          ? mask.ItemPos[static_cast<std::size_t>(e.number)]
                                          : mask.LedPos[static_cast<std::size_t>(e.number)];
                      at.X += by.x();
                      at.Y += by.y();
                    }
                  },
                  mergeKey);
  for (const Element& e : moving) PlaceShape(e);
  Editor().ShowInNavigator(primary);
  SetValuesClick();
}

void TFormSec::BeginBand(QPoint at, bool adding) {
  bandOrigin_ = at;
  bandAdds_ = adding;
  band_->setGeometry(QRect(at, QSize(1, 1)));
  band_->show();
  band_->raise();
}

void TFormSec::DragBand(QPoint to) { band_->setGeometry(QRect(bandOrigin_, to).normalized()); }

void TFormSec::EndBand(QPoint at) {
  DragBand(at);
  const QRect band = band_->geometry();
  band_->hide();
  // The outlines wholly inside the band; a click that drew none clears the
  // selection, or with Ctrl leaves it be.
  QList<Element> inside;
  for (TShape* shape : shapes_) {
    const Element e = ElementOfShape(shape->objectName());
    if (IsOutline(e) && band.contains(shape->geometry())) inside.append(e);
  }
  if (bandAdds_) {
    if (inside.isEmpty()) return;
    inside = selection_ + inside;
  }
  // The primary stays when the band holds it.
  SetSelection(inside, Editor().Selected());
}

void TFormSec::RefreshSizesClick() {
  for (std::size_t n = 1; n <= kLedCount; ++n) {
    const QSize size = PicturePlace(Shape(ShapeName({ElementKind::Item, LedSizeItem[n]}))).size();
    SetShapeSize(Shape(ShapeName(LedElement(n))), size.width(), size.height());
  }
}

void TFormSec::SetShapeSize(TShape* shape, int width, int height) {
  if (!shape) return;
  shape->resize(width * zoom_, shape->height());
  shape->resize(shape->width(), height * zoom_);
}

void TFormSec::PushMaskToShapes(ShapeGroup group) {
  // Each outline placed from the mask, with its name from the table.
  const auto push = [this](const Element& element) {
    PlaceShape(element);
    Shape(ShapeName(element))->SetHint(ElementName(element));
  };
  if (group != ShapeGroup::Leds)
    for (std::size_t n = 1; n <= kItemCount; ++n) push(ItemElement(n));
  if (group != ShapeGroup::Items)
    for (std::size_t n = 1; n <= kLedCount; ++n) push(LedElement(n));
}

void TFormSec::PlaceShape(const Element& element) {
  TShape* shape = Shape(ShapeName(element));
  if (!shape || !IsInTable(element)) return;
  const CockpitMask& mask = Mask();
  const auto n = static_cast<std::size_t>(element.number);
  switch (element.kind) {
    case ElementKind::LcdText:
      MoveOnPicture(shape, QPoint(LcdMarkerLeft(mask.LcdPos[n]),
                                  LcdMarkerTop(mask.LcdPos[n], mask.LcdShift)));
      break;
    case ElementKind::Led:
      MoveOnPicture(shape, QPoint(mask.LedPos[n].X, mask.LedPos[n].Y));
      break;
    case ElementKind::Item:
      SetPicturePlace(shape, QRect(mask.ItemPos[n].X, mask.ItemPos[n].Y,
                                   mask.ItemSize[n].Width, mask.ItemSize[n].Height));
      break;
    case ElementKind::None:
      break;
  }
}

void TFormSec::ShowRestoredMask(const Element& focus) {
  PushMaskToShapes(ShapeGroup::Both);
  PlaceShape({ElementKind::LcdText, Editor().Entry(ElementKind::LcdText)});
  if (focus.kind != ElementKind::None) {
    Editor().Select(focus);
    PlaceShape(focus);
  }
  SetValuesClick();
  // The navigator, when there is one, shows the element next (for a whole
  // mask, the entry of the kind it shows).
  Editor().SwitchNavigatorTo(focus);
}

void TFormSec::SendToBack1Click() {
  TShape* shape = SelectedShape();
  if (!shape) return;
  shape->lower();
  overlay_->lower();  // the markers and the grid stay under every outline
  Image1->lower();
}

void TFormSec::BringToFront1Click() {
  if (TShape* shape = SelectedShape()) shape->raise();
}

void TFormSec::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  if (!centred_) {
    centred_ = true;
    if (QMdiArea* area = host_.MdiArea()) {
      QWidget* frame = EditorFrame(this);
      const QSize room = area->viewport()->size();
      frame->move(std::max(0, (room.width() - frame->width()) / 2),
                  std::max(0, (room.height() - frame->height()) / 2));
    }
  }
  Guarded([this] { FormShow(); });
}

void TFormSec::FormShow() {
  Editor().Select({});
  SetValuesClick();
}

void TFormSec::closeEvent(QCloseEvent* event) {
  bool mayClose = true;
  if (!closed_) Guarded([&] { mayClose = host_.MayCloseMask(); });
  if (!mayClose) {
    event->ignore();
    return;
  }
  Guarded([this] { FormClose(); });
  event->accept();
}

void TFormSec::ShowModified(bool modified) {
  // The caption is the picture's path; a modified mask adds " *".
  QString caption = windowTitle();
  if (modifiedMark_) caption.chop(2);
  modifiedMark_ = modified;
  setWindowTitle(modified ? caption + " *" : caption);
}

void TFormSec::FormClose() {
  if (closed_) return;
  closed_ = true;
  StorePendingZoom();  // the next picture opens at this zoom
  dragShape_ = nullptr;
  hovered_ = nullptr;
  host_.SetStatusPanel(6, QString());
  dragGroup_.clear();
  selection_.clear();
  Editor().Reset();
  host_.EnterNoCockpitState();
  if (QWidget* damage = host_.FormDamage()) {
    host_.SetFormDamage(nullptr);
    CloseEditorWindow(damage);
  }
  if (QWidget* elements = host_.FormElements()) {
    host_.SetFormElements(nullptr);  // closed with the picture, still open in LCD.INI
    CloseEditorWindow(elements);
  }
  if (TFormNavigator* navigator = host_.FormNavigator()) {
    host_.SetFormNavigator(nullptr);
    CloseEditorWindow(navigator);
  }
  if (host_.FormSec() == this) host_.SetFormSec(nullptr);
}

// --- arranging -----------------------------------------------------------------

Box TFormSec::BoxOf(const Element& element) const {
  const CockpitMask& mask = Mask();
  const auto n = static_cast<std::size_t>(element.number);
  if (!IsOutline(element) || !IsInTable(element)) return {};
  // An LED is as large as the item it takes its size from.
  const std::size_t item =
      element.kind == ElementKind::Item ? n : static_cast<std::size_t>(LedSizeItem[n]);
  const MaskPoint at = element.kind == ElementKind::Item ? mask.ItemPos[n] : mask.LedPos[n];
  return {at.X, at.Y, mask.ItemSize[item].Width, mask.ItemSize[item].Height};
}

std::vector<TFormSec::Placed> TFormSec::Arranged(ArrangeCommand command) const {
  const bool sizing = command == ArrangeCommand::SameWidth || command == ArrangeCommand::SameHeight;
  const Element primary = Editor().Selected();
  // Sizes are the items': from the primary item, to the other items.
  if (sizing && primary.kind != ElementKind::Item) return {};
  std::vector<Element> elements;
  std::vector<Box> boxes;
  std::size_t lead = 0;
  for (const Element& e : selection_) {
    if (sizing && e.kind != ElementKind::Item) continue;
    if (e == primary) lead = elements.size();
    elements.push_back(e);
    boxes.push_back(BoxOf(e));
  }
  const std::vector<Box> after = ArrangeBoxes(command, boxes, lead);
  std::vector<Placed> changed;
  for (std::size_t i = 0; i < elements.size(); ++i)
    if (!(after[i] == boxes[i])) changed.push_back({elements[i], after[i]});
  return changed;
}

bool TFormSec::ArrangeChanges(ArrangeCommand command) const { return !Arranged(command).empty(); }

void TFormSec::Arrange(ArrangeCommand command, const QString& text) {
  const std::vector<Placed> placed = Arranged(command);
  if (placed.empty()) return;
  const Element primary = Editor().Selected();
  Editor().Change(text, primary, [&](CockpitMask& mask) {
    for (const Placed& p : placed) {
      const auto n = static_cast<std::size_t>(p.element.number);
      if (p.element.kind == ElementKind::Item) {
        mask.ItemPos[n] = {p.box.X, p.box.Y};
        mask.ItemSize[n] = {p.box.Width, p.box.Height};
      } else {
        mask.LedPos[n] = {p.box.X, p.box.Y};
      }
    }
  });
  PushMaskToShapes(ShapeGroup::Both);
  SetValuesClick();
  Editor().ShowInNavigator(primary);
}

bool TFormSec::StoredSnapToElements() {
  return IniFile().ReadInteger("Options", "SnapToElements", 0) == 1;
}
void TFormSec::StoreSnapToElements(bool on) {
  IniFile().WriteInteger("Options", "SnapToElements", on ? 1 : 0);
}
bool TFormSec::StoredSnapToPicture() {
  return IniFile().ReadInteger("Options", "SnapToPicture", 0) == 1;
}
void TFormSec::StoreSnapToPicture(bool on) {
  IniFile().WriteInteger("Options", "SnapToPicture", on ? 1 : 0);
}

const ColourKeys& TFormSec::PictureKeys() {
  // Made at the first snap to the picture: the palette index of a picture
  // that has one, the colour of any other.
  if (!pictureKeys_) {
    ColourKeys keys;
    keys.Width = picture_.width();
    keys.Height = picture_.height();
    keys.Keys.resize(static_cast<std::size_t>(keys.Width) * static_cast<std::size_t>(keys.Height));
    const bool indexed = picture_.format() == QImage::Format_Indexed8;
    const QImage rgb = indexed ? QImage() : picture_.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < keys.Height; ++y) {
      std::uint32_t* row = keys.Keys.data() + static_cast<std::size_t>(y) * keys.Width;
      if (indexed) {
        const uchar* line = picture_.constScanLine(y);
        for (int x = 0; x < keys.Width; ++x) row[x] = line[x];
      } else {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < keys.Width; ++x) row[x] = line[x] & 0xFFFFFFu;
      }
    }
    pictureKeys_ = std::move(keys);
  }
  return *pictureKeys_;
}

QPoint TFormSec::Snapped(const TShape* dragged, QPoint topLeft) {
  if (freeDrag_ || (!snapElements_ && !snapPicture_)) {
    HideGuides();
    return topLeft;
  }
  const QSize size = PicturePlace(dragged).size();
  std::vector<int> acrossLines, downLines, acrossEdges, downEdges;
  if (snapElements_) {
    // Every outline that stays where it is: not the dragged ones.
    for (const TShape* shape : shapes_) {
      if (shape == dragged || shape->isHidden()) continue;
      if (std::any_of(dragGroup_.begin(), dragGroup_.end(),
                      [shape](const auto& member) { return member.first == shape; }))
        continue;
      const QRect place = PicturePlace(shape);
      const SpanLines across = LinesOf(place.x(), place.width());
      const SpanLines down = LinesOf(place.y(), place.height());
      acrossLines.insert(acrossLines.end(), {across.Start, across.Centre, across.End});
      downLines.insert(downLines.end(), {down.Start, down.Centre, down.End});
    }
  }
  const int reach = SnapReach(kSnapScreenPixels, zoom_);
  if (snapPicture_ && !picture_.isNull()) {
    // Painted edges near each edge, over the rows (columns) the outline covers.
    const ColourKeys& keys = PictureKeys();
    const int near = reach / 2;
    const int left = topLeft.x(), right = topLeft.x() + size.width();
    const int top = topLeft.y(), bottom = topLeft.y() + size.height();
    for (const int edge : {left, right})
      for (const int x : PaintedColumns(keys, edge - near, edge + near, top, bottom))
        acrossEdges.push_back(2 * x);
    for (const int edge : {top, bottom})
      for (const int y : PaintedRows(keys, edge - near, edge + near, left, right))
        downEdges.push_back(2 * y);
  }
  const AxisSnap across = SnapSpan(topLeft.x(), size.width(), acrossLines, acrossEdges, reach);
  const AxisSnap down = SnapSpan(topLeft.y(), size.height(), downLines, downEdges, reach);
  // A guide one screen pixel wide on the line snapped to, across the picture.
  if (across.Guide) {
    guideDown_->setGeometry(across.Guide->Doubled * zoom_ / 2, 0, 1, canvas_->height());
    guideDown_->show();
    guideDown_->raise();
  } else {
    guideDown_->hide();
  }
  if (down.Guide) {
    guideAcross_->setGeometry(0, down.Guide->Doubled * zoom_ / 2, canvas_->width(), 1);
    guideAcross_->show();
    guideAcross_->raise();
  } else {
    guideAcross_->hide();
  }
  return topLeft + QPoint(across.Shift, down.Shift);
}

void TFormSec::HideGuides() {
  guideAcross_->hide();
  guideDown_->hide();
}

// --- resize handles --------------------------------------------------------------

void TFormSec::PlaceHandles() {
  const Element primary = Editor().Selected();
  TShape* item = primary.kind == ElementKind::Item ? Shape(ShapeName(primary)) : nullptr;
  if (!item || closed_ || handles_.size() != 8) {
    for (QWidget* handle : handles_) handle->hide();
    return;
  }
  // Outside the outline, so a press inside it still drags the item.
  const QRect r = item->geometry();
  const int s = ResizeHandle::kSize;
  const int xs[3] = {r.x() - s, r.x() + (r.width() - s) / 2, r.x() + r.width()};
  const int ys[3] = {r.y() - s, r.y() + (r.height() - s) / 2, r.y() + r.height()};
  const QPoint cells[8] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
  for (int i = 0; i < 8; ++i) {
    QWidget* handle = handles_[i];
    handle->move(xs[cells[i].x()], ys[cells[i].y()]);
    handle->show();
    handle->raise();
  }
}

void TFormSec::HandlePress(int index, QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || dragShape_ || resizing_ >= 0) return;
  const Element primary = Editor().Selected();
  TShape* item = primary.kind == ElementKind::Item ? Shape(ShapeName(primary)) : nullptr;
  if (!item) return;
  resizing_ = index;
  Editor().HoldOutline(true);
  resizePress_ = handles_[index]->mapTo(canvas_, event->position().toPoint());
  resizeStart_ = PicturePlace(item);
}

void TFormSec::HandleMove(QMouseEvent* event) {
  if (resizing_ < 0) return;
  Guarded([&] {
    TShape* item = Shape(ShapeName(Editor().Selected()));
    if (!item) return;
    const QPoint moved = handles_[resizing_]->mapTo(canvas_, event->position().toPoint()) - resizePress_;
    // Whole picture pixels: the nearest to where the mouse went.
    const int dx = FloorDiv(moved.x() + zoom_ / 2, zoom_);
    const int dy = FloorDiv(moved.y() + zoom_ / 2, zoom_);
    const HandleEdges edges = kHandleEdges[resizing_];
    int left = resizeStart_.x(), top = resizeStart_.y();
    int right = left + resizeStart_.width(), bottom = top + resizeStart_.height();
    // Never below one pixel: an edge stops one pixel short of the other.
    if (edges.left) left = std::min(left + dx, right - 1);
    if (edges.right) right = std::max(right + dx, left + 1);
    if (edges.top) top = std::min(top + dy, bottom - 1);
    if (edges.bottom) bottom = std::max(bottom + dy, top + 1);
    SetPicturePlace(item, QRect(left, top, right - left, bottom - top));
    RefreshSizesClick();  // its LEDs follow
    PlaceHandles();
    host_.SetStatusPanel(3, QString::number(right - left));
    host_.SetStatusPanel(5, QString::number(bottom - top));
  });
}

void TFormSec::HandleRelease(QMouseEvent* event) {
  if (resizing_ < 0 || event->button() != Qt::LeftButton) return;
  resizing_ = -1;
  Editor().HoldOutline(false);
  Guarded([&] {
    const Element item = Editor().Selected();
    TShape* shape = Shape(ShapeName(item));
    host_.SetStatusPanel(3, QString());
    host_.SetStatusPanel(5, QString());
    if (!shape || item.kind != ElementKind::Item) return;
    const QRect place = PicturePlace(shape);
    const auto n = static_cast<std::size_t>(item.number);
    Editor().Change("Resize " + ElementName(item), item, [&](CockpitMask& mask) {
      mask.ItemPos[n] = {place.x(), place.y()};
      mask.ItemSize[n] = {place.width(), place.height()};
    });
    SetValuesClick();
    Editor().ShowInNavigator(item);
  });
}

void TFormSec::CancelResize() {
  if (resizing_ < 0) return;
  resizing_ = -1;
  Editor().HoldOutline(false);
  if (TShape* item = Shape(ShapeName(Editor().Selected()))) SetPicturePlace(item, resizeStart_);
  RefreshSizesClick();
  PlaceHandles();
  host_.SetStatusPanel(3, QString());
  host_.SetStatusPanel(5, QString());
}

// --- the mouse -------------------------------------------------------------

void TFormSec::ShapeMouseDown(TShape* shape, QMouseEvent* event) {
  // A drag whose release never arrived (the grab was taken away) ends where
  // it was left at the next press of any button: a right-button selection
  // must not be swallowed by it, nor a move with another button drag it on.
  if (TShape* stale = dragShape_) {
    dragShape_ = nullptr;
    Guarded([this, stale] { ItemEndDrag(stale); });
  }
  if (event->button() != Qt::LeftButton) return;
  const Element element = ElementOfShape(shape->objectName());
  if ((event->modifiers() & Qt::ControlModifier) && IsOutline(element)) {
    Guarded([this, element] { ToggleSelected(element); });
    return;
  }
  const QPoint inArea = shape->mapTo(canvas_, event->position().toPoint());
  if (CyclePress(inArea)) return;
  ArmCycle(inArea);
  BeginDrag(shape, PicturePoint(event->position().toPoint()));
}

void TFormSec::BeginDrag(TShape* shape, QPoint grab) {
  Guarded([this, shape, grab] {
    dragShape_ = shape;
    Editor().HoldOutline(true);
    grab_ = grab;
    dragStart_ = PicturePlace(shape).topLeft();
    dragGroup_.clear();
    snapElements_ = StoredSnapToElements();
    snapPicture_ = StoredSnapToPicture();
    freeDrag_ = false;
    ItemStartDrag(shape);
    // The start may have put the shape back on its place in the mask.
    dragStart_ = PicturePlace(shape).topLeft();
    // A press on one of several selected outlines drags them all.
    if (selection_.size() >= 2)
      for (const Element& e : selection_)
        if (TShape* member = Shape(ShapeName(e)))
          dragGroup_.append({member, PicturePlace(member).topLeft()});
    // The first drag-over comes at the press point itself, over the pressed
    // shape: with the grab kept it moves nothing, but it shows the place.
    ShowDragPlace(shape);
  });
}

void TFormSec::ShapeMouseMove(TShape* shape, QMouseEvent* event) {
  HoverAt(shape->mapTo(canvas_, event->position().toPoint()), dragShape_ ? nullptr : shape);
  if (!dragShape_ || shape != dragShape_) return;
  const QPoint global = event->globalPosition().toPoint();
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  Guarded([this, global, modifiers] { DragOverAt(global, modifiers); });
}

void TFormSec::ShapeMouseUp(TShape* shape, QMouseEvent* event) {
  const Qt::MouseButton button = event->button();
  if (cyclePress_ && button == Qt::LeftButton) {
    cyclePress_ = false;
    return;
  }
  if (dragShape_) {
    if (button != Qt::LeftButton || shape != dragShape_) return;
    dragShape_ = nullptr;
    Guarded([this, shape] { ItemEndDrag(shape); });
    return;
  }
  if (button == Qt::LeftButton) return;  // the end of a drag, not a selection
  Guarded([this, shape, button] { Image1MouseUp(shape, button); });
}

void TFormSec::DragOverAt(const QPoint& globalPos, Qt::KeyboardModifiers modifiers) {
  if (!dragShape_) return;
  freeDrag_ = modifiers & Qt::ShiftModifier;
  // The control under the mouse, whichever window it belongs to: a shape of
  // this window or its picture takes the drag, anything else refuses it.
  QWidget* top = window();
  const QPoint inTop = top->mapFromGlobal(globalPos);
  QWidget* under = top->childAt(inTop);
  if (!under && top->rect().contains(inTop)) under = top;
  if (!under || under->parentWidget() != canvas_) return;
  if (auto* target = dynamic_cast<TShape*>(under)) {
    ItemDragOver(dragShape_, target, target->mapFromGlobal(globalPos));
  } else if (under == Image1) {
    Image1DragOver(dragShape_, Image1->mapFromGlobal(globalPos));
  }
}

void TFormSec::MoveDragged(TShape* dragged, QPoint areaPoint) {
  // The pressed pixel of the shape stays under the mouse.
  QPoint topLeft = PicturePoint(areaPoint) - grab_;
  if (dragged == dragShape_) topLeft = Snapped(dragged, topLeft);
  if (dragGroup_.isEmpty() || dragged != dragShape_) {
    MoveOnPicture(dragged, topLeft);
  } else {
    // Every selected outline moves by as much as the one under the mouse.
    const QPoint by = topLeft - dragStart_;
    for (const auto& [member, start] : dragGroup_) MoveOnPicture(member, start + by);
  }
  PlaceHandles();
  ShowDragPlace(dragged);
}

void TFormSec::ShowDragPlace(const TShape* dragged) {
  const QPoint place = PicturePlace(dragged).topLeft();
  host_.SetStatusPanel(3, QString::number(place.x()));
  host_.SetStatusPanel(5, QString::number(place.y()));
}

void TFormSec::CancelDrag() {
  TShape* shape = dragShape_;
  if (!shape) return;
  dragShape_ = nullptr;
  Editor().HoldOutline(false);
  MoveOnPicture(shape, dragStart_);
  for (const auto& [member, start] : dragGroup_) MoveOnPicture(member, start);
  dragGroup_.clear();
  HideGuides();
  PlaceHandles();
  host_.SetStatusPanel(3, QString());
  host_.SetStatusPanel(5, QString());
}

void TFormSec::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (dragShape_)
      Guarded([this] { CancelDrag(); });
    else if (resizing_ >= 0)
      Guarded([this] { CancelResize(); });
    else if (band_->isVisible())
      band_->hide();
    else
      Guarded([this] { ClearSelection(); });
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    if (!dragShape_) Guarded([this] { SelectAll(); });
    return;
  }
  int dx = 0, dy = 0;
  switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: QWidget::keyPressEvent(event); return;
  }
  if (dragShape_) return;  // the mouse has the element
  const int count = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
  if (selection_.size() >= 2) {
    // A run of key presses on the same selection is one undo step.
    QStringList names;
    for (const Element& e : selection_) names << ShapeName(e);
    Guarded([&] { MoveSelection(QPoint(dx, dy) * count, "keys " + names.join(' ')); });
    return;
  }
  Guarded([&] { Editor().StepByKeys(dx, dy, count); });
}

bool TFormSec::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease:
        return PictureMouseEvent(static_cast<QMouseEvent*>(event));
      default:
        return QWidget::eventFilter(watched, event);
    }
  }
  if (watched == View->viewport() && event->type() == QEvent::Leave) LeavePicture();
  if (event->type() == QEvent::Resize && zoom_ > 1 && host_.MdiArea() &&
      watched == host_.MdiArea()->viewport()) {
    Guarded([this] { LayOut(); });
    return false;
  }
  if (watched == View->viewport() && event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      // One zoom step a notch of 120: a fine wheel or a touchpad sends a
      // notch in parts, which would otherwise zoom a step each.
      wheelTurn_ += wheel->angleDelta().y();
      const int notches = wheelTurn_ / kWheelNotch;
      wheelTurn_ -= notches * kWheelNotch;
      const QPoint mouse = wheel->globalPosition().toPoint();
      if (notches != 0) Guarded([&] { ZoomAround(zoom_ + notches, mouse); });
      return true;
    }
    if (wheel->modifiers() & Qt::ShiftModifier) {
      // Sideways, as far as a plain turn scrolls down; a wheel that turns
      // sideways itself keeps its own direction.
      const QPoint turn = wheel->angleDelta();
      const int delta = turn.y() != 0 ? turn.y() : turn.x();
      QScrollBar* across = View->horizontalScrollBar();
      across->setValue(across->value() -
                       delta * QApplication::wheelScrollLines() * across->singleStep() / kWheelNotch);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFormSec::ItemDragOver(TShape* dragged, TShape* target, QPoint pointInTarget) {
  if (!dragged || !target) return;
  MoveDragged(dragged, target->pos() + pointInTarget);
}

void TFormSec::Image1DragOver(TShape* dragged, QPoint pointInPicture) {
  if (!dragged) return;
  host_.SetStatusPanel(1, dragged->Hint());
  MoveDragged(dragged, Image1->pos() + pointInPicture);
}

void TFormSec::ItemStartDrag(TShape* shape) {
  const Element element = ElementOfShape(shape->objectName());
  Editor().Select(element);
  shape->raise();
  // The marker keeps the LCD entry already chosen.
  Editor().SwitchNavigatorTo(element);
  host_.SetStatusPanel(1, shape->Hint());
  SetValuesClick();
}

void TFormSec::ItemEndDrag(TShape* shape) {
  Editor().HoldOutline(false);
  // A press and release that left the shape where it stood writes nothing:
  // a click selects, it never moves an element.
  const QRect place = PicturePlace(shape);
  const bool moved = place.topLeft() != dragStart_;
  if (moved) cycleArmed_ = false;  // the spot of the next click holds other outlines now
  Element element = ElementOfShape(shape->objectName());
  HideGuides();
  if (!dragGroup_.isEmpty()) {
    dragGroup_.clear();
    host_.SetStatusPanel(3, QString());
    host_.SetStatusPanel(5, QString());
    if (moved) {
      MoveSelection(place.topLeft() - dragStart_, QString());
    } else {
      // A click without Ctrl on one of several selects that one alone.
      SetSelection({element}, element);
      Editor().ShowInNavigator(element);
    }
    return;
  }
  // The marker stands for the LCD entry chosen in the navigator; without
  // one there is no entry to write.
  if (element.kind == ElementKind::LcdText) element.number = Editor().Entry(ElementKind::LcdText);
  if (element.number > 0) {
    if (moved) Editor().Drop(element, place.topLeft(), place.size());
    Editor().ShowInNavigator(element);
  }
  host_.SetStatusPanel(3, QString());
  host_.SetStatusPanel(5, QString());
}

void TFormSec::Image1MouseUp(TShape* shape, Qt::MouseButton button) {
  if (button != Qt::RightButton || !SelectedShape()) {
    noneselected1->setText("<none selected>");
    return;
  }
  Element element = ElementOfShape(shape->objectName());
  Editor().Select(element);
  host_.SetStatusPanel(1, shape->Hint());
  SetValuesClick();
  if (element.kind == ElementKind::LcdText) element.number = Editor().Entry(ElementKind::LcdText);
  // The navigator shows the element, then takes its kind; the menu's first
  // item names it as the navigator's list does.
  Editor().ShowInNavigator(element);
  if (host_.FormNavigator()) noneselected1->setText(ElementName(element));
  Editor().SwitchNavigatorTo({element.kind, 0});
  // At the shape's bottom centre, on the screen.
  const QPoint at = shape->mapToGlobal(QPoint(shape->width() / 2, shape->height()));
  if (PopupHook)
    PopupHook(PopupMenu1, at);
  else
    PopupMenu1->popup(at);
}

// --- the picture under the mouse, the LCD markers, the pixel grid -----------

QString TFormSec::PixelText(QPoint inArea) const {
  const QPoint p = PicturePoint(inArea);
  if (picture_.isNull() || !picture_.rect().contains(p)) return {};
  const QString place = QString("%1, %2: ").arg(p.x()).arg(p.y());
  if (picture_.format() == QImage::Format_Indexed8) return place + QString::number(picture_.pixelIndex(p));
  return place + picture_.pixelColor(p).name();
}

void TFormSec::HoverAt(QPoint inArea, TShape* under) {
  if (cycleArmed_ && inArea != cyclePoint_) cycleArmed_ = false;
  host_.SetStatusPanel(6, PixelText(inArea));
  if (hovered_ == under) return;
  if (hovered_) hovered_->SetHighlighted(false);
  hovered_ = under;
  if (hovered_) hovered_->SetHighlighted(true);
}

void TFormSec::LeavePicture() {
  host_.SetStatusPanel(6, QString());
  if (hovered_) hovered_->SetHighlighted(false);
  hovered_ = nullptr;
  cycleArmed_ = false;
}

bool TFormSec::PictureMouseEvent(QMouseEvent* event) {
  const QPoint inArea = Image1->mapTo(canvas_, event->position().toPoint());
  switch (event->type()) {
    case QEvent::MouseMove: {
      HoverAt(inArea, nullptr);
      const LcdMarker* marker = overlay_->MarkerAt(PicturePoint(inArea));
      Image1->setToolTip(marker ? MarkerHint(*marker) : QString());
      if (band_->isVisible()) {
        Guarded([&] { DragBand(inArea); });
        return true;
      }
      if (!dragShape_) return false;
      const QPoint global = event->globalPosition().toPoint();
      const Qt::KeyboardModifiers modifiers = event->modifiers();
      Guarded([this, global, modifiers] { DragOverAt(global, modifiers); });
      return true;
    }
    case QEvent::MouseButtonPress: {
      if (event->button() != Qt::LeftButton) return false;
      if (CyclePress(inArea)) return true;
      const LcdMarker* marker = overlay_->MarkerAt(PicturePoint(inArea));
      if (!marker) {
        // The bare picture: a rubber band, or with a click alone no selection.
        if (!dragShape_)
          Guarded([&] { BeginBand(inArea, event->modifiers() & Qt::ControlModifier); });
        return true;
      }
      ArmCycle(inArea);
      const int entry = marker->entries.front();
      bool chosen = false;
      Guarded([&] {
        // Chosen as ComboBoxLCD chooses it; the LCDText marker then stands
        // on this one and is pressed at the same point.
        Editor().SwitchNavigatorTo({ElementKind::LcdText, entry});
        chosen = Editor().Entry(ElementKind::LcdText) == entry;
      });
      if (!chosen) return true;
      TShape* shape = Shape(ShapeName({ElementKind::LcdText, entry}));
      BeginDrag(shape, PicturePoint(inArea) - PicturePlace(shape).topLeft());
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (event->button() != Qt::LeftButton) return false;
      if (cyclePress_) {
        cyclePress_ = false;
        return true;
      }
      if (band_->isVisible()) {
        Guarded([&] { EndBand(inArea); });
        return true;
      }
      TShape* shape = dragShape_;
      if (!shape) return false;
      dragShape_ = nullptr;
      Guarded([this, shape] { ItemEndDrag(shape); });
      return true;
    }
    default:
      return false;
  }
}

QList<Element> TFormSec::ElementsAt(QPoint inArea) const {
  QList<Element> found;
  const QObjectList& children = canvas_->children();
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    const auto* shape = dynamic_cast<const TShape*>(*child);
    if (!shape || !shape->isVisible() || !shape->geometry().contains(inArea)) continue;
    Element element = ElementOfShape(shape->objectName());
    if (element.kind == ElementKind::LcdText) element.number = Editor().Entry(ElementKind::LcdText);
    if (IsInTable(element) && !found.contains(element)) found.append(element);
  }
  for (const LcdMarker* marker : overlay_->MarkersAt(PicturePoint(inArea))) {
    const Element element{ElementKind::LcdText, marker->entries.front()};
    if (!found.contains(element)) found.append(element);
  }
  return found;
}

void TFormSec::ArmCycle(QPoint inArea) {
  cycle_ = ElementsAt(inArea);
  cycleIndex_ = 0;
  cyclePoint_ = inArea;
  cycleArmed_ = true;
}

bool TFormSec::CyclePress(QPoint inArea) {
  if (!cycleArmed_ || inArea != cyclePoint_ || cycle_.size() < 2) return false;
  cycleIndex_ = (cycleIndex_ + 1) % cycle_.size();
  cyclePress_ = true;
  const Element next = cycle_[cycleIndex_];
  Guarded([this, next] { ChooseElement(next); });
  return true;
}

void TFormSec::ChooseElement(const Element& element) {
  if (!IsInTable(element)) return;
  if (element.kind == ElementKind::LcdText) Editor().SwitchNavigatorTo(element);
  TShape* shape = Shape(ShapeName(element));
  if (!shape) return;
  // The start and the end of a drag that did not move.
  ItemStartDrag(shape);
  Element shown = element;
  if (shown.kind == ElementKind::LcdText) shown.number = Editor().Entry(ElementKind::LcdText);
  if (shown.number > 0) Editor().ShowInNavigator(shown);
  host_.SetStatusPanel(3, QString());
  host_.SetStatusPanel(5, QString());
}

void TFormSec::ScrollToElement(const Element& element) {
  if (TShape* shape = Shape(ShapeName(element)))
    View->ensureWidgetVisible(shape, 40 * zoom_, 40 * zoom_);
}

void TFormSec::TakeKeyboardFocus() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    if (QMdiArea* area = host_.MdiArea()) area->setActiveSubWindow(sub);
  setFocus(Qt::OtherFocusReason);
}

void TFormSec::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  focusFrame_->update();
}

void TFormSec::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  focusFrame_->update();
}

bool TFormSec::AllLcdPositions() const { return overlay_->MarkersShown(); }

bool TFormSec::PixelGrid() const { return overlay_->Grid(); }

bool TFormSec::StoredAllLcdPositions() {
  return IniFile().ReadBool("Options", "AllLcdPositions", false);
}

bool TFormSec::StoredPixelGrid() { return IniFile().ReadBool("Options", "PixelGrid", false); }

void TFormSec::StoreAllLcdPositions(bool shown) {
  IniFile().WriteBool("Options", "AllLcdPositions", shown);
}

void TFormSec::StorePixelGrid(bool grid) { IniFile().WriteBool("Options", "PixelGrid", grid); }

void TFormSec::SetAllLcdPositions(bool shown) {
  overlay_->SetMarkersShown(shown);
  UpdateMarkers();
  StoreAllLcdPositions(shown);
}

void TFormSec::SetPixelGrid(bool grid) {
  overlay_->SetGrid(grid);
  StorePixelGrid(grid);
}

void TFormSec::UpdateMarkers() {
  if (!overlay_->MarkersShown()) return;
  std::vector<LcdMarker> markers = LcdMarkers(Mask());
  // The chosen entry has the LCDText marker.
  const int chosen = Editor().Entry(ElementKind::LcdText);
  std::erase_if(markers, [chosen](const LcdMarker& m) {
    return std::find(m.entries.begin(), m.entries.end(), chosen) != m.entries.end();
  });
  overlay_->SetMarkers(std::move(markers));
}
