#include "views/multiview/MultiviewLayout.h"

#include <Qt>

#include <limits>

namespace MultiviewLayout {

Shape shapeFor(int count)
{
    if (count <= 1)
        return Shape::single;
    if (count == 2)
        return Shape::pair;
    if (count == 3)
        return Shape::spotlight;
    return Shape::grid;
}

QList<QRect> tiles(int count, const QRect &area, int gap)
{
    QList<QRect> out;
    if (count <= 0 || area.isEmpty())
        return out;
    const int x = area.x(), y = area.y(), w = area.width(), h = area.height();
    const int halfW = (w - gap) / 2, halfH = (h - gap) / 2;
    switch (shapeFor(count)) {
    case Shape::single:
        out.append(area);
        break;
    case Shape::pair:
        // Side by side, each at the full height: two 16:9 pictures fill a wide window best so.
        out.append(QRect(x, y, halfW, h));
        out.append(QRect(x + w - halfW, y, halfW, h));
        break;
    case Shape::spotlight: {
        const int bigW = (w - gap) * 2 / 3;
        const int sideW = w - gap - bigW;
        out.append(QRect(x, y, bigW, h));
        out.append(QRect(x + bigW + gap, y, sideW, halfH));
        out.append(QRect(x + bigW + gap, y + h - halfH, sideW, halfH));
        break;
    }
    case Shape::grid:
        out.append(QRect(x, y, halfW, halfH));
        out.append(QRect(x + w - halfW, y, halfW, halfH));
        out.append(QRect(x, y + h - halfH, halfW, halfH));
        out.append(QRect(x + w - halfW, y + h - halfH, halfW, halfH));
        break;
    }
    return out;
}

int neighbour(const QList<QRect> &tiles, int from, int key)
{
    if (from < 0 || from >= tiles.size())
        return -1;
    const QRect origin = tiles[from];
    const QPoint centre = origin.center();
    int best = -1;
    long long bestDistance = std::numeric_limits<long long>::max();
    for (int i = 0; i < tiles.size(); ++i) {
        if (i == from)
            continue;
        const QRect &tile = tiles[i];
        const QPoint c = tile.center();
        bool ahead = false;
        bool overlaps = false;
        switch (key) {
        case Qt::Key_Left:
            ahead = tile.right() < origin.left();
            overlaps = tile.top() <= origin.bottom() && tile.bottom() >= origin.top();
            break;
        case Qt::Key_Right:
            ahead = tile.left() > origin.right();
            overlaps = tile.top() <= origin.bottom() && tile.bottom() >= origin.top();
            break;
        case Qt::Key_Up:
            ahead = tile.bottom() < origin.top();
            overlaps = tile.left() <= origin.right() && tile.right() >= origin.left();
            break;
        case Qt::Key_Down:
            ahead = tile.top() > origin.bottom();
            overlaps = tile.left() <= origin.right() && tile.right() >= origin.left();
            break;
        default:
            return -1;
        }
        if (!ahead || !overlaps)
            continue;
        const long long dx = c.x() - centre.x(), dy = c.y() - centre.y();
        const long long distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

} // namespace MultiviewLayout
