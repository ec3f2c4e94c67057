// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one owner of "the element being edited" and of every change that the
// editing windows make to the mask. The mask window and the navigator never
// drive each other: each turns the user's actions into calls here, and each
// shows what this object reports back through its signals. A window that is
// not open hears nothing, which is how every step that involves the
// navigator is left out while there is none.
//
// Every change is one step on the undo stack; the stack's clean state says
// whether the mask still matches what was last loaded or written out.
#include <QObject>
#include <QRect>
#include <QString>
#include <QUndoStack>
#include <array>
#include <functional>

class QAction;
struct CockpitMask;

// The kind of an element. The values are the navigator's radio items.
enum class ElementKind { None = -1, LcdText = 0, Led = 1, Item = 2 };

// An element: an LED or item rectangle with its number, or the LCD text
// marker with the LCD text position it stands for (0: none chosen).
struct Element {
  ElementKind kind = ElementKind::None;
  int number = 0;
  bool operator==(const Element&) const = default;
};

// The one spelling of the shape names: "LCDText", "Shape_size_" n, "vlxled" n.
QString ShapeName(const Element& element);
// The one classifier of shape names: a name containing "Shape_size_" is an
// item rectangle, one containing "vlxled" an LED, one containing "LCDText"
// the marker; the digits after the prefix are the number (0 for the marker).
Element ElementOfShape(const QString& name);
// True when `element` has an entry in its table: a number from 1 to the
// count of its kind.
bool IsInTable(const Element& element);
// The element's name in its table ("Aid 1 LED", "Gear", an LCD position).
QString ElementName(const Element& element);

class MaskEditor : public QObject {
  Q_OBJECT

 public:
  explicit MaskEditor(QObject* parent = nullptr);
  ~MaskEditor() override;

  // --- the element being edited -------------------------------------------
  Element Selected() const { return selected_; }
  void Select(const Element& element);
  // The entry chosen in the navigator's list of `kind`, numbered from 1;
  // 0 while no navigator shows that list.
  int Entry(ElementKind kind) const;
  void SetEntry(ElementKind kind, int entry);

  // --- what the windows ask of each other ------------------------------------
  // The navigator takes the kind of `element`, chooses its number in that
  // kind's list first when it is above 0, and applies the kind.
  void SwitchNavigatorTo(const Element& element);
  // The navigator chooses `element` in its list and shows it.
  void ShowInNavigator(const Element& element);
  // The navigator chooses entry 1 in all three lists and shows LCD entry 1.
  void ChooseFirstEntries();
  // The navigator has shown `element`: it is the selected one; its outline
  // is placed from the mask and the colours are refreshed.
  void ShowElement(const Element& element);
  // Every item and LED outline is placed from the mask.
  void PlaceOutlines();
  // The selected element moves `count` steps of the navigator's arrow
  // buttons in the screen direction dx, dy (each -1, 0 or 1).
  void StepByKeys(int dx, int dy, int count);

  // --- changes to the mask, each one undo step --------------------------------
  // A dragged outline dropped with its top-left corner at `place` (picture
  // pixels) and `size`: an item takes both, an LED its place, the marker the
  // LCD entry its drop converts to. Returns whether the mask changed.
  bool Drop(const Element& element, QPoint place, QSize size);
  // One step of a value of `element`, applied to the mask. Steps of the same
  // `value` of the same element that follow each other are one undo step.
  void Step(const Element& element, const QString& value, const QString& text,
            const std::function<void(CockpitMask&)>& change);
  // A change of several elements at once (a move of a selection, an arrange
  // command, a resize), one undo step named `text` about `focus`, the
  // primary element. Changes with the same non-empty `mergeKey` that follow
  // each other about the same focus are one step. Returns whether the mask
  // changed.
  bool Change(const QString& text, const Element& focus,
              const std::function<void(CockpitMask&)>& change, const QString& mergeKey = {});
  // What a whole-mask transfer leaves behind: a load matches the file it
  // read, an edit (a VLX file's 29 LED places) is the user's change.
  enum class Transfer { Load, Edit };
  // The whole mask replaced by `transfer`, which reports its own failure and
  // returns false, leaving the mask as it was. A change is one undo step
  // named `text`; after a transfer that succeeded every window shows the
  // mask as after an undo, and a load marks it clean. Returns the
  // transfer's result.
  bool ReplaceWholeMask(const QString& text, Transfer kind, const std::function<bool()>& transfer);
  // The Undo and Redo commands, named after their step ("&Undo Move Aid 1
  // LED"), and disabled while the mouse holds an outline: an undo then
  // would move the held outline, and its drop would throw the redo away.
  QAction* CreateUndoAction(QObject* parent, const QString& prefix);
  QAction* CreateRedoAction(QObject* parent, const QString& prefix);
  // A press on an outline holds it until its drop or cancel.
  void HoldOutline(bool held);
  bool OutlineHeld() const { return outlineHeld_; }
  // The mask now matches what was loaded, saved or exported.
  void MarkClean();
  bool IsModified() const;
  QUndoStack* UndoStack() { return &undoStack_; }
  // The editing ends (the mask window closes): no steps, clean, no selection.
  void Reset();

 signals:
  void NavigatorSwitchRequested(Element element);
  void NavigatorShowRequested(Element element);
  void FirstEntriesRequested();
  void ElementShown(Element element);
  void OutlinesPlacementRequested();
  void KeyStepsRequested(int dx, int dy, int count);
  // An undo or a redo has put `focus`'s values (or the whole mask) back, or
  // a whole-mask transfer has replaced the mask (no focus).
  void MaskRestored(Element focus);
  void ModifiedChanged(bool modified);
  void OutlineHeldChanged(bool held);

 private:
  friend class MaskChange;
  // Every edit of the mask ends here: the fields that share bytes with the
  // edited ones follow, and the change is recorded.
  void Push(const QString& text, const CockpitMask& before, const Element& focus,
            const QString& mergeKey);
  // Records the change as it stands, as a whole-mask transfer needs.
  void Record(const QString& text, const CockpitMask& before, const Element& focus,
              const QString& mergeKey);

  QAction* CreateHistoryAction(QObject* parent, const QString& prefix, bool redo);

  Element selected_;
  Element shown_;  // the element the navigator showed last
  std::array<int, 3> entries_{};
  QUndoStack undoStack_;
  bool pushing_ = false;
  bool outlineHeld_ = false;
  // Counts what comes between two steps and keeps them apart: undos, redos
  // and the navigator showing another element.
  int interruptions_ = 0;
};
