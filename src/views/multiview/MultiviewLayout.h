#pragma once

#include <QList>
#include <QRect>

// Where the tiles of the multiview page go, and where an arrow key leads from one of them.
// One tile fills the area; two sit side by side (1+1); three are one big tile on the left with
// two stacked on its right (1 big + 2); four are a 2x2 grid. The first tile is the big one. The
// tiles keep the 16:9 shape of a TV picture: the layout is as large as the area allows, centred.
namespace MultiviewLayout {

enum class Shape { single, pair, spotlight, grid };
Shape shapeFor(int count);
// The tiles' rectangles inside area, gap pixels apart, in tile order.
QList<QRect> tiles(int count, const QRect &area, int gap);
// The tile an arrow key (Qt::Key_Left, Right, Up, Down) moves the focus to from tile from: the
// nearest one whose centre lies that way and that overlaps from across the move; -1 when none.
int neighbour(const QList<QRect> &tiles, int from, int key);

} // namespace MultiviewLayout
