/*
 * Maps one key onto the two columns from the struct's snapshot of counts, selections and active
 * column; each move is range-checked by the left or right helper, so a step past either end does
 * nothing.
 */
#include "views/base/TwoColumnKeys.h"

#include <Qt>

#include <algorithm>

bool TwoColumnKeys::handle(int key) const
{
    const auto left = [this](int row) {
        if (row >= 0 && row < leftCount && selectLeft)
            selectLeft(row);
    };
    const auto right = [this](int row) {
        if (row >= 0 && row < rightCount && selectRight)
            selectRight(row);
    };
    switch (key) {
    case Qt::Key_Down:
        // In the left column with nothing selected, Up or Down picks row 0; in the right, from -1
        // Down gives row 0 while Up gives -2, which is dropped.
        if (leftActive)
            left(leftSelected < 0 ? 0 : leftSelected + 1);
        else
            right(rightSelected + 1);
        return true;
    case Qt::Key_Up:
        if (leftActive)
            left(leftSelected < 0 ? 0 : leftSelected - 1);
        else
            right(rightSelected - 1);
        return true;
    case Qt::Key_Left:
        left(std::max(leftSelected, 0));
        return true;
    case Qt::Key_Right:
        right(std::max(rightSelected, 0));
        return true;
    case Qt::Key_Tab:
        if (leftActive)
            right(std::max(rightSelected, 0));
        else
            left(std::max(leftSelected, 0));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (rightSelected >= 0 && open)
            open(rightSelected);
        return true;
    default:
        return false;
    }
}
