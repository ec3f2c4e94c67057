// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Check Mask": a small window listing what the game would get otherwise
// than the mask window shows. It follows every change of the mask, and a
// double-click on a problem chooses its element.
#include <QDialog>
#include <functional>
#include <vector>

#include "mask/MaskCheck.h"
#include "ui/editor/MaskEditor.h"

class QLabel;
class QListWidget;

// The element a problem is about, as the editing windows select it; none for
// values the windows never show.
Element ElementOfProblem(const MaskProblem& problem);

class MaskProblemsWindow : public QDialog {
 public:
  MaskProblemsWindow(MaskEditor& editor, QWidget* parent);

  // Runs the check on the program-wide mask again and lists what it finds.
  void Refresh();
  const std::vector<MaskProblem>& Problems() const { return problems_; }

  // A problem's row was double-clicked: its element, never none.
  std::function<void(const Element&)> ElementChosen;

  QLabel* LabelSummary = nullptr;
  QListWidget* ListProblems = nullptr;

 private:
  std::vector<MaskProblem> problems_;
};
