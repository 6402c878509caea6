#pragma once

#include <QPixmap>
#include <QSize>

// The page background of the detail, cast and search screens: the shared background picture with
// its gradient under a black veil of the given opacity (percent), composed once per size and
// kept in the pixmap cache, since these pages repaint on every selection move.
namespace PageBackground {
QPixmap pixmap(QSize size, int veilPercent, qreal devicePixelRatio = 1.0);
}
