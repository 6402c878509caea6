#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The packaged images of "assets/images/", looked up by file name and kept in the pixmap cache.
namespace AssetImages {

QString path(const QString &fileName);
QPixmap pixmap(const QString &fileName);
// The image scaled to the width (height follows the aspect), every pixel painted in colour
// with its own opacity kept. An invalid colour leaves the image as it is.
QPixmap scaledToWidth(const QString &fileName, int width, const QColor &tint = QColor(), qreal dpr = 1.0);

} // namespace AssetImages
