// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/formfont.h"

#include <QApplication>

// Takes the application's current font and changes only its size.
QFont FormFont() {
  QFont font = QApplication::font();
  font.setPixelSize(11);
  return font;
}
