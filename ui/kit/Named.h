// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A control made with its kept name as its Qt objectName, in one
// expression: `Button1 = Named(new QPushButton("&OK", this), "Button1")`.
#include <QString>

template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}
