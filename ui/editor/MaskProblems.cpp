// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/editor/MaskProblems.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include "mask/lcdinout.h"
#include "ui/kit/guard.h"

Element ElementOfProblem(const MaskProblem& problem) {
  switch (problem.elementKind) {
    case MaskElementKind::LcdText: return {ElementKind::LcdText, problem.number};
    case MaskElementKind::Led: return {ElementKind::Led, problem.number};
    case MaskElementKind::Item: return {ElementKind::Item, problem.number};
    case MaskElementKind::Other: break;
  }
  return {};
}

MaskProblemsWindow::MaskProblemsWindow(MaskEditor& editor, QWidget* parent) : QDialog(parent) {
  setObjectName("FormMaskProblems");
  setWindowTitle("Check Mask");
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  LabelSummary = new QLabel(this);
  LabelSummary->setObjectName("LabelSummary");
  ListProblems = new QListWidget(this);
  ListProblems->setObjectName("ListProblems");
  ListProblems->setToolTip("Double-click a problem to choose its element");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelSummary);
  layout->addWidget(ListProblems);
  layout->addWidget(buttons);
  resize(780, 260);

  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  connect(ListProblems, &QListWidget::itemDoubleClicked, this, guarded([this] {
            const int row = ListProblems->currentRow();
            if (row < 0 || row >= static_cast<int>(problems_.size())) return;
            const Element element = ElementOfProblem(problems_[std::size_t(row)]);
            if (element.kind != ElementKind::None && ElementChosen) ElementChosen(element);
          }));
  // Every edit, undo, redo and load goes through the undo stack.
  connect(editor.UndoStack(), &QUndoStack::indexChanged, this, guarded([this] { Refresh(); }));
  Refresh();
}

void MaskProblemsWindow::Refresh() {
  problems_ = CheckMask(Mask());
  ListProblems->clear();
  for (const MaskProblem& p : problems_) {
    auto* row = new QListWidgetItem(QString::fromStdString(p.text), ListProblems);
    row->setToolTip(row->text());  // the lines are long; the tip shows all of one
  }
  LabelSummary->setText(problems_.empty() ? QString("No problems found.")
                                          : QString("%1 %2 the game would see:")
                                                .arg(problems_.size())
                                                .arg(problems_.size() == 1 ? "problem" : "problems"));
}
