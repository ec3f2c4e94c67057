#include "ui/kit/formfont.h"

#include <QApplication>

QFont FormFont() {
  QFont font = QApplication::font();
  font.setPixelSize(11);
  return font;
}
