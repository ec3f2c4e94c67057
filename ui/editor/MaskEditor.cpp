// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/editor/MaskEditor.h"

#include <QAction>
#include <QUndoCommand>

#include "mask/SharedFields.h"
#include "mask/lcdinout.h"

namespace {

constexpr const char* kItemPrefix = "Shape_size_";
constexpr const char* kLedPrefix = "vlxled";
constexpr const char* kMarkerName = "LCDText";

std::size_t Index(ElementKind kind) { return static_cast<std::size_t>(kind); }

}  // namespace

bool IsInTable(const Element& e) {
  switch (e.kind) {
    case ElementKind::LcdText: return e.number > 0 && e.number <= static_cast<int>(kLcdCount);
    case ElementKind::Led: return e.number > 0 && e.number <= static_cast<int>(kLedCount);
    case ElementKind::Item: return e.number > 0 && e.number <= static_cast<int>(kItemCount);
    case ElementKind::None: break;
  }
  return false;
}

QString ShapeName(const Element& element) {
  switch (element.kind) {
    case ElementKind::LcdText: return kMarkerName;
    case ElementKind::Led: return kLedPrefix + QString::number(element.number);
    case ElementKind::Item: return kItemPrefix + QString::number(element.number);
    case ElementKind::None: break;
  }
  return {};
}

Element ElementOfShape(const QString& name) {
  const auto numberAfter = [&name](const char* prefix) {
    return name.mid(name.indexOf(prefix) + static_cast<int>(qstrlen(prefix))).toInt();
  };
  if (name.contains(kItemPrefix)) return {ElementKind::Item, numberAfter(kItemPrefix)};
  if (name.contains(kLedPrefix)) return {ElementKind::Led, numberAfter(kLedPrefix)};
  if (name.contains(kMarkerName)) return {ElementKind::LcdText, 0};
  return {};
}

QString ElementName(const Element& element) {
  if (!IsInTable(element)) return {};
  const auto n = static_cast<std::size_t>(element.number);
  switch (element.kind) {
    case ElementKind::LcdText: return QString::fromUtf8(LcdNames[n]);
    case ElementKind::Led: return QString::fromUtf8(LedNames[n]);
    case ElementKind::Item: return QString::fromUtf8(ItemNames[n]);
    case ElementKind::None: break;
  }
  return {};
}

// One change of the mask: the whole mask before and after it, and the
// element it was about (none for a whole-mask transfer). The change has been
// made when the step is pushed, so the first redo has nothing to do.
class MaskChange : public QUndoCommand {
 public:
  MaskChange(MaskEditor& editor, const QString& text, const CockpitMask& before,
             const Element& focus, const QString& mergeKey)
      : QUndoCommand(text),
        editor_(editor),
        before_(before),
        after_(Mask()),
        focus_(focus),
        mergeKey_(mergeKey),
        interruptions_(editor.interruptions_) {}

  int id() const override { return mergeKey_.isEmpty() ? -1 : 1; }

  // The whole rule: a step of the same value of the same element that
  // directly follows this one, with no undo, redo or other element shown in
  // between, is part of this step. (The stack itself never merges into the
  // step that is marked clean.)
  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const MaskChange*>(other);
    if (next->mergeKey_ != mergeKey_ || !(next->focus_ == focus_) ||
        next->interruptions_ != interruptions_)
      return false;
    after_ = next->after_;
    // A run that came back to where it began is no step at all.
    setObsolete(after_ == before_);
    return true;
  }

  void undo() override { Restore(before_); }

  void redo() override {
    if (first_) {
      first_ = false;
      return;
    }
    Restore(after_);
  }

 private:
  void Restore(const CockpitMask& mask) {
    Mask() = mask;
    emit editor_.MaskRestored(focus_);
  }

  MaskEditor& editor_;
  CockpitMask before_;
  CockpitMask after_;
  Element focus_;
  QString mergeKey_;
  int interruptions_;
  bool first_ = true;
};

MaskEditor::MaskEditor(QObject* parent) : QObject(parent) {
  connect(&undoStack_, &QUndoStack::indexChanged, this, [this] {
    if (!pushing_) ++interruptions_;  // an undo or a redo
  });
  connect(&undoStack_, &QUndoStack::cleanChanged, this,
          [this](bool clean) { emit ModifiedChanged(!clean); });
}

MaskEditor::~MaskEditor() = default;

namespace {

// The selection names the marker without its LCD entry.
Element AsSelection(const Element& e) {
  return {e.kind, e.kind == ElementKind::LcdText ? 0 : e.number};
}

}  // namespace

void MaskEditor::Select(const Element& element) {
  selected_ = AsSelection(element);
}

int MaskEditor::Entry(ElementKind kind) const {
  return kind == ElementKind::None ? 0 : entries_[Index(kind)];
}

void MaskEditor::SetEntry(ElementKind kind, int entry) {
  if (kind != ElementKind::None) entries_[Index(kind)] = std::max(0, entry);
}

void MaskEditor::SwitchNavigatorTo(const Element& element) {
  emit NavigatorSwitchRequested(element);
}

void MaskEditor::ShowInNavigator(const Element& element) { emit NavigatorShowRequested(element); }

void MaskEditor::ChooseFirstEntries() { emit FirstEntriesRequested(); }

void MaskEditor::ShowElement(const Element& element) {
  // Steps merge only while the user stays on one element.
  if (!(element == shown_)) ++interruptions_;
  shown_ = element;
  selected_ = AsSelection(element);
  emit ElementShown(element);
}

void MaskEditor::PlaceOutlines() { emit OutlinesPlacementRequested(); }

void MaskEditor::StepByKeys(int dx, int dy, int count) {
  if (selected_.kind != ElementKind::None) emit KeyStepsRequested(dx, dy, count);
}

bool MaskEditor::Drop(const Element& element, QPoint place, QSize size) {
  const CockpitMask before = Mask();
  CockpitMask& mask = Mask();
  if (!IsInTable(element)) return false;
  const auto n = static_cast<std::size_t>(element.number);
  switch (element.kind) {
    case ElementKind::Item:
      mask.ItemPos[n].Y = place.y();
      mask.ItemPos[n].X = place.x();
      mask.ItemSize[n].Height = size.height();
      mask.ItemSize[n].Width = size.width();
      break;
    case ElementKind::Led:
      mask.LedPos[n].Y = place.y();
      mask.LedPos[n].X = place.x();
      break;
    case ElementKind::LcdText:
      mask.LcdPos[n] = LcdMarkerFromDrop(place.x(), place.y(), mask.LcdShift);
      break;
    case ElementKind::None:
      break;
  }
  if (mask == before) return false;
  Push("Move " + ElementName(element), before, element, QString());
  return true;
}

void MaskEditor::Step(const Element& element, const QString& value, const QString& text,
                      const std::function<void(CockpitMask&)>& change) {
  const CockpitMask before = Mask();
  change(Mask());
  if (Mask() == before) return;
  Push(text + " " + ElementName(element), before, element, value);
}

bool MaskEditor::Change(const QString& text, const Element& focus,
                        const std::function<void(CockpitMask&)>& change, const QString& mergeKey) {
  const CockpitMask before = Mask();
  change(Mask());
  if (Mask() == before) return false;
  Push(text, before, focus, mergeKey);
  return true;
}

bool MaskEditor::ReplaceWholeMask(const QString& text, Transfer kind,
                                  const std::function<bool()>& transfer) {
  const CockpitMask before = Mask();
  const bool done = transfer();
  // A load keeps what the file holds, groups that disagree included.
  if (!(Mask() == before)) Record(text, before, Element{}, QString());
  if (!done) return false;
  if (kind == Transfer::Load) MarkClean();
  emit MaskRestored(Element{});
  return true;
}

void MaskEditor::Push(const QString& text, const CockpitMask& before, const Element& focus,
                      const QString& mergeKey) {
  // A field whose byte in GP2.EXE backs other entries too is one value for
  // the game: an edit of it is an edit of all of them, in this same step.
  // Else the export would write another entry's old value over the edit.
  SpreadSharedFields(before, Mask());
  Record(text, before, focus, mergeKey);
}

void MaskEditor::Record(const QString& text, const CockpitMask& before, const Element& focus,
                        const QString& mergeKey) {
  pushing_ = true;
  undoStack_.push(new MaskChange(*this, text, before, focus, mergeKey));
  pushing_ = false;
}

QAction* MaskEditor::CreateUndoAction(QObject* parent, const QString& prefix) {
  return CreateHistoryAction(parent, prefix, false);
}

QAction* MaskEditor::CreateRedoAction(QObject* parent, const QString& prefix) {
  return CreateHistoryAction(parent, prefix, true);
}

QAction* MaskEditor::CreateHistoryAction(QObject* parent, const QString& prefix, bool redo) {
  auto* action = new QAction(prefix, parent);
  const auto update = [this, action, prefix, redo] {
    const QString step = redo ? undoStack_.redoText() : undoStack_.undoText();
    action->setText(step.isEmpty() ? prefix : prefix + " " + step);
    action->setEnabled(!outlineHeld_ && (redo ? undoStack_.canRedo() : undoStack_.canUndo()));
  };
  // The stack tells every push, merge, undo, redo and clearing by its index.
  connect(&undoStack_, &QUndoStack::indexChanged, action, update);
  connect(this, &MaskEditor::OutlineHeldChanged, action, update);
  connect(action, &QAction::triggered, &undoStack_, redo ? &QUndoStack::redo : &QUndoStack::undo);
  update();
  return action;
}

void MaskEditor::HoldOutline(bool held) {
  if (held == outlineHeld_) return;
  outlineHeld_ = held;
  emit OutlineHeldChanged(held);
}

void MaskEditor::MarkClean() {
  undoStack_.setClean();
}

bool MaskEditor::IsModified() const { return !undoStack_.isClean(); }

void MaskEditor::Reset() {
  undoStack_.clear();
  HoldOutline(false);
  selected_ = {};
  shown_ = {};
}
