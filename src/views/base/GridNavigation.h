#pragma once

#include <Qt>

// Arrow keys over a grid of `count` cells laid out row by row in `columns` columns (1 for a
// list): the cell the key moves the selection to, or -1 when it leads off the grid. With no
// selection (a negative `current`) any arrow selects the first cell.
namespace GridNavigation {

constexpr int move(int current, int count, int columns, int key)
{
    if (count <= 0)
        return -1;
    if (current < 0)
        return 0;
    int target = -1;
    switch (key) {
    case Qt::Key_Up:
        target = current - columns;
        break;
    case Qt::Key_Down:
        target = current + columns;
        break;
    case Qt::Key_Left:
        target = current - 1;
        break;
    case Qt::Key_Right:
        target = current + 1;
        break;
    default:
        return -1;
    }
    return target >= 0 && target < count ? target : -1;
}

} // namespace GridNavigation
