// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture of the splash window and the About box: the product name over
// a cockpit, 200 x 150, drawn as vector shapes for the screen's pixel ratio.
#include <QPixmap>

QPixmap DrawSplashPicture(qreal devicePixelRatio);
