#include "views/multiview/MultiviewLayout.h"

#include <Qt>

#include <algorithm>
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
    // Each layout is drawn first with 16:9 tiles of 16 units wide and one unit of gap between
    // them, then scaled as a whole to fit the area and centred: every picture keeps its shape.
    const double g = 1;
    QList<QRectF> unit;
    switch (shapeFor(count)) {
    case Shape::single:
        unit = {{0, 0, 16, 9}};
        break;
    case Shape::pair:
        unit = {{0, 0, 16, 9}, {16 + g, 0, 16, 9}};
        break;
    case Shape::spotlight: {
        // The two side tiles stack to the big one's height.
        const double sideH = (18 - g) / 2, sideW = sideH * 16 / 9;
        unit = {{0, 0, 32, 18}, {32 + g, 0, sideW, sideH}, {32 + g, sideH + g, sideW, sideH}};
        break;
    }
    case Shape::grid:
        unit = {{0, 0, 16, 9}, {16 + g, 0, 16, 9}, {0, 9 + g, 16, 9}, {16 + g, 9 + g, 16, 9}};
        break;
    }
    QRectF bounds;
    for (const QRectF &r : unit)
        bounds = bounds.united(r);
    // The gap in pixels: one unit of the scaled layout, but at least the gap asked for.
    const double scale = std::min(area.width() / bounds.width(), area.height() / bounds.height());
    const double offsetX = area.x() + (area.width() - bounds.width() * scale) / 2;
    const double offsetY = area.y() + (area.height() - bounds.height() * scale) / 2;
    const double trim = std::max(0.0, (gap - g * scale) / 2);
    for (const QRectF &r : unit) {
        const QRectF placed(offsetX + r.x() * scale, offsetY + r.y() * scale, r.width() * scale, r.height() * scale);
        // Trimmed on the sides that face another tile only, so the outer edges stay where they are.
        QRectF tile = placed;
        if (count > 1) {
            const double left = r.x() > 0 ? trim : 0, top = r.y() > 0 ? trim : 0;
            const double right = r.right() < bounds.right() - 0.01 ? trim : 0;
            const double bottom = r.bottom() < bounds.bottom() - 0.01 ? trim : 0;
            tile.adjust(left, top, -right, -bottom);
        }
        out.append(QRect(QPoint(qRound(tile.left()), qRound(tile.top())),
                         QPoint(qRound(tile.right()) - 1, qRound(tile.bottom()) - 1)));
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
