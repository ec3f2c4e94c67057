// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The font every window of the program uses: the desktop's default family at
// 11 pixels, the size the window geometry (given in pixels) was laid out for.
#include <QFont>

QFont FormFont();
