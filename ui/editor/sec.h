// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mask window: the cockpit picture at its natural size with one outline
// for every element the mask places (the LCD text marker, 22 item rectangles,
// 39 LEDs). Outlines are selected and moved with the mouse; the navigator
// beside it steps single values.
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "mask/Arrange.h"
#include "picture/PaintedEdges.h"
#include "ui/editor/MaskEditor.h"
#include "ui/kit/TImage.h"

class EditorHost;
class PictureOverlay;
class QAction;
class QMenu;
class QMouseEvent;
class QPushButton;
class QRubberBand;
class QScrollArea;
class QTimer;
class TShape;

class TFormSec : public QWidget {
 public:
  explicit TFormSec(EditorHost& host, QWidget* parent = nullptr);
  ~TFormSec() override;

  // Creates the mask window as a child of the host's area (fixed frame, close
  // button only), records it in the host and shows it, which runs FormShow.
  static TFormSec* Create(EditorHost& host);

  enum class ShapeGroup { Items, Leds, Both };

  // Puts `picture` at 100 % into the picture area, places the area at 0,0
  // with 640 x 480 and fits the window's client area to it. A null picture
  // leaves the area empty.
  void SetPicture(const QImage& picture);
  // What the picture area shows (for the enlarged view of the damage window).
  QImage Picture() const;
  // "312, 407: 143": the picture pixel under a point of the picture area and
  // its colour index ("#rrggbb" for a picture without a palette); empty off
  // the picture.
  QString PixelText(QPoint inArea) const;

  // The zoom: every picture pixel is shown as a square of Zoom() x Zoom()
  // screen pixels, 1 to 8. The picture area and every outline stand at the
  // zoomed places; the mask, the drag and the status bar stay in picture
  // pixels. The window grows with the zoom up to the room in the area, then
  // scrolls. SetZoom keeps the zoom in LCD.INI (`Options`/`Zoom`) once the
  // zooming has paused for kZoomStoreDelayMs, or when the window closes.
  static constexpr int kMinZoom = 1;
  static constexpr int kMaxZoom = 8;
  int Zoom() const { return zoom_; }
  // Menu and keys: the picture point in the middle of the view stays there.
  void SetZoom(int zoom);
  // The wheel: the picture point under the screen point `globalAnchor`
  // stays under it, as far as the scroll range allows; without an anchor,
  // the middle of the view. Back at 1x, the window and the navigator go
  // back to the places they had at 1x before the zoom.
  void ZoomAround(int zoom, std::optional<QPoint> globalAnchor);
  static constexpr int kZoomStoreDelayMs = 400;
  static int StoredZoom();
  static void StoreZoom(int zoom);
  // The outlines' width in screen pixels: two from 4x up, inside the
  // element, so that the picture pixels around it stay in sight; one below.
  int OutlineWidth() const { return zoom_ >= 4 ? 2 : 1; }
  // Where a control of the picture area stands, in picture pixels.
  QRect PicturePlace(const QWidget* control) const;

  // A marker at every LCD text position ("All LCD Positions") and the pixel
  // grid ("Pixel Grid"), both off by default; each setter keeps its state in
  // LCD.INI (`Options`/`AllLcdPositions`, `Options`/`PixelGrid`).
  bool AllLcdPositions() const;
  void SetAllLcdPositions(bool shown);
  bool PixelGrid() const;
  void SetPixelGrid(bool grid);
  static bool StoredAllLcdPositions();
  static bool StoredPixelGrid();
  static void StoreAllLcdPositions(bool shown);
  static void StorePixelGrid(bool grid);
  PictureOverlay* Overlay() const { return overlay_; }

  // Selects `element` as a click on its outline does: for an LCD text
  // position, the navigator chooses it first and the marker stands for it.
  void ChooseElement(const Element& element);
  // Scrolls the view so that the element's outline is in sight.
  void ScrollToElement(const Element& element);
  // The mask window takes the keyboard, so the arrow keys move the selected
  // element at once.
  void TakeKeyboardFocus();
  // The scrolled view of the picture area.
  QScrollArea* View = nullptr;

  // A shape by its name ("LCDText", "Shape_size_3", "vlxled12"); nullptr
  // for any other name.
  TShape* Shape(const QString& name) const;
  // All 62 shapes, in the order they were created.
  const QList<TShape*>& Shapes() const { return shapes_; }
  // Names of the picture and the shapes from the bottom of the stacking
  // order to its top.
  QStringList StackingOrder() const;

  void SetValuesClick();
  void RefreshSizesClick();
  void SetShapeSize(TShape* shape, int width, int height);
  void PushMaskToShapes(ShapeGroup group = ShapeGroup::Both);
  void SendToBack1Click();
  void BringToFront1Click();
  void FormShow();
  void FormClose();
  // The caption ends with " *" while the mask has unsaved changes.
  void ShowModified(bool modified);

  // The mouse on the shapes; the drag is begun and ended by the left button.
  void ItemStartDrag(TShape* shape);
  void ItemDragOver(TShape* dragged, TShape* target, QPoint pointInTarget);
  void Image1DragOver(TShape* dragged, QPoint pointInPicture);
  void ItemEndDrag(TShape* shape);
  void Image1MouseUp(TShape* shape, Qt::MouseButton button);

  TImage* Image1 = nullptr;
  QPushButton* SetValues = nullptr;
  QPushButton* RefreshSizes = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* noneselected1 = nullptr;
  QAction* N1 = nullptr;
  QAction* SendToBack1 = nullptr;
  QAction* BringToFront1 = nullptr;

  // --- several outlines at once -----------------------------------------
  // The selected items and LEDs; the primary one, the element being edited
  // (MaskEditor::Selected), is among them. The LCD text marker is never part
  // of it: while the marker is the selected element, the list is empty. With
  // two or more, each selected outline shows a second frame, and a drag or
  // an arrow key moves them all.
  const QList<Element>& Selection() const { return selection_; }
  // Ctrl+click: `element` joins the selection as its primary, or leaves it.
  void ToggleSelected(const Element& element);
  // "Select All": every item and LED outline; the primary stays when it is
  // one of them, else item 1 becomes it.
  void SelectAll();
  // Nothing is selected any more (Escape, a click on the bare picture).
  void ClearSelection();
  // The selection becomes `elements` (items and LEDs) with `primary` among
  // them; the navigator and status panel 1 follow a new primary.
  void SetSelection(const QList<Element>& elements, const Element& primary);

  // --- arranging ----------------------------------------------------------
  // Whether `command` would change the mask for the selection: align,
  // centre and distribute act on every selected outline, same width and
  // height on the selected items from the primary item (an LED takes its
  // item's size, so its LEDs follow).
  bool ArrangeChanges(ArrangeCommand command) const;
  // An outline on the picture as the mask places it (an LED with its
  // item's size).
  Box BoxOf(const Element& element) const;
  // Applies `command` to the selection as one undo step named `text`.
  void Arrange(ArrangeCommand command, const QString& text);

  // Snapping while dragging: "Snap to Elements" and "Snap to Picture", both
  // off by default and kept in LCD.INI (`Options`/`SnapToElements`,
  // `Options`/`SnapToPicture`); read when a drag begins. Shift drags freely.
  static bool StoredSnapToElements();
  static void StoreSnapToElements(bool on);
  static bool StoredSnapToPicture();
  static void StoreSnapToPicture(bool on);
  // An outline's edge or centre line snaps within this many screen pixels.
  static constexpr int kSnapScreenPixels = 4;
  // The guide lines of the last snap (hidden when none), and the resize
  // handles of the primary item.
  QWidget* GuideAcross() const { return guideAcross_; }
  QWidget* GuideDown() const { return guideDown_; }
  // Handles 0 to 7: top-left, top, top-right, right, bottom-right, bottom,
  // bottom-left, left. Shown around the primary item only.
  QWidget* Handle(int index) const { return handles_.value(index); }

  // The outline of the element being edited (kept by the mask editor), or
  // nullptr.
  TShape* SelectedShape() const;
  void SetSelectedShape(TShape* shape);

  // How PopupMenu1 is opened at a screen point; replaceable so that a test
  // can see the point without a menu on screen. Unset: QMenu::popup.
  std::function<void(QMenu*, const QPoint&)> PopupHook;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // The arrow keys step the selected element (Shift: ten steps); Escape
  // ends a drag where it began.
  void keyPressEvent(QKeyEvent* event) override;
  // Ctrl and the mouse wheel over the picture zoom; a zoomed window is
  // fitted again when the area changes size.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  MaskEditor& Editor() const;
  void CreateShapes();
  void SetPicturePlace(QWidget* control, const QRect& place);
  void MoveOnPicture(QWidget* control, QPoint topLeft);
  // The picture pixel under a point of the picture area.
  QPoint PicturePoint(QPoint inArea) const;
  // Sizes the picture area and the window for the zoom.
  void LayOut();
  // The room for the window in the area: the area less the navigator's
  // column beside it.
  QSize Room() const;
  // After a zoom the navigator stands beside the window again.
  void PlaceNavigatorBeside();
  // The places of the window and the navigator at 1x, kept while zoomed.
  void RememberPlacesAt1x(int newZoom);
  void RestorePlacesAt1x();
  // Writes a zoom not yet kept in LCD.INI.
  void StorePendingZoom();
  void CancelDrag();
  // The selection held in step with the primary: a primary outside it
  // (chosen in the navigator, clicked alone) is selected alone.
  void KeepSelectionWithPrimary();
  // Every outline's second frame, from the selection.
  void ShowSelectionFrames();
  // Moves every selected element by `by` picture pixels, one undo step
  // "Move N elements"; steps with the same non-empty `mergeKey` merge.
  void MoveSelection(QPoint by, const QString& mergeKey);
  // The elements that `command` moves or sizes, with their new places;
  // empty when it changes nothing.
  struct Placed {
    Element element;
    Box box;
  };
  std::vector<Placed> Arranged(ArrangeCommand command) const;
  // The snap of a dragged outline's top-left corner; shows the guides.
  QPoint Snapped(const TShape* dragged, QPoint topLeft);
  void HideGuides();
  const ColourKeys& PictureKeys();
  // The resize handles around the primary item, or hidden.
  void PlaceHandles();
  void HandlePress(int index, QMouseEvent* event);
  void HandleMove(QMouseEvent* event);
  void HandleRelease(QMouseEvent* event);
  void CancelResize();
  // The rubber band on the bare picture (points in picture-area pixels).
  void BeginBand(QPoint at, bool adding);
  void DragBand(QPoint to);
  void EndBand(QPoint at);
  // The outline of `element` placed from the mask; the marker for the LCD
  // position it carries.
  void PlaceShape(const Element& element);
  // An undo or redo put the mask back: every outline from the mask, then the
  // element it was about selected.
  void ShowRestoredMask(const Element& focus);
  void ShapeMouseDown(TShape* shape, QMouseEvent* event);
  void ShapeMouseMove(TShape* shape, QMouseEvent* event);
  void ShapeMouseUp(TShape* shape, QMouseEvent* event);
  void DragOverAt(const QPoint& globalPos, Qt::KeyboardModifiers modifiers = {});
  void MoveDragged(TShape* dragged, QPoint areaPoint);
  // Status panels 3 and 5: the dragged shape's left and top.
  void ShowDragPlace(const TShape* dragged);
  // A left-button press on `shape` with the grab at `grab` (picture pixels
  // inside the shape) begins its drag.
  void BeginDrag(TShape* shape, QPoint grab);

  // The mouse over the picture area (point in area pixels): the cursor's
  // pixel, the outline a click would take, the hint of an LCD marker.
  void HoverAt(QPoint inArea, TShape* under);
  void LeavePicture();
  // The picture's own mouse events: presses and drags of the LCD markers.
  bool PictureMouseEvent(QMouseEvent* event);
  // Every element under a picture point, the top one first: the outlines in
  // their stacking order, then the LCD markers.
  QList<Element> ElementsAt(QPoint inArea) const;
  // A second press on the spot of the last click, without a move between,
  // takes the next element under the mouse. True when it did.
  bool CyclePress(QPoint inArea);
  void ArmCycle(QPoint inArea);
  // The LCD markers from the mask, all but the chosen entry's.
  void UpdateMarkers();

  EditorHost& host_;
  QWidget* canvas_ = nullptr;  // the picture area: Image1 and the shapes
  PictureOverlay* overlay_ = nullptr;  // over Image1, under every shape
  QWidget* focusFrame_ = nullptr;      // over the view: the keyboard is here
  QImage picture_;                     // as given, with its palette
  TShape* hovered_ = nullptr;
  // Click cycling: the elements under the last click's spot, the one taken.
  QList<Element> cycle_;
  qsizetype cycleIndex_ = 0;
  QPoint cyclePoint_;
  bool cycleArmed_ = false;
  bool cyclePress_ = false;  // the press took the next element; its release is no drag end
  int zoom_ = 1;
  QTimer* zoomToStore_ = nullptr;
  struct PlacesAt1x {
    QPoint frame;
    std::optional<QPoint> navigator;
  };
  std::optional<PlacesAt1x> placesAt1x_;
  QList<TShape*> shapes_;
  bool centred_ = false;
  bool closed_ = false;
  bool modifiedMark_ = false;
  // The part of a wheel notch turned with Ctrl that has not zoomed yet.
  static constexpr int kWheelNotch = 120;
  int wheelTurn_ = 0;
  // The drag in progress: the shape, the point of the shape that was
  // pressed, and where the shape stood when the drag began (picture pixels).
  TShape* dragShape_ = nullptr;
  QPoint grab_;
  QPoint dragStart_;
  // With several selected: every selected outline and where it stood.
  QList<QPair<TShape*, QPoint>> dragGroup_;
  QList<Element> selection_;
  // Snapping for the drag in progress, read at its start; Shift held.
  bool snapElements_ = false;
  bool snapPicture_ = false;
  bool freeDrag_ = false;
  QWidget* guideAcross_ = nullptr;  // a horizontal line: the y snapped to
  QWidget* guideDown_ = nullptr;    // a vertical line: the x snapped to
  std::optional<ColourKeys> pictureKeys_;
  // The handle being dragged (-1: none), where the press was (area pixels)
  // and the item's place then.
  QList<QWidget*> handles_;
  int resizing_ = -1;
  QPoint resizePress_;
  QRect resizeStart_;
  QRubberBand* band_ = nullptr;
  QPoint bandOrigin_;
  bool bandAdds_ = false;
};
