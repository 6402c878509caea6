#pragma once

#include <Qt>

#include <algorithm>
#include <functional>

// Arrow keys, Tab and Enter over two columns side by side: on the left a list that chooses (days,
// seasons), on the right what the chosen entry holds (programmes, episodes). Up and Down move in
// the active column, Left and Right go to a column (its selection, or its first row), Tab goes to
// the other one, Enter opens the selected right-hand row.
struct TwoColumnKeys final {
    int leftCount = 0;
    int leftSelected = -1;
    int rightCount = 0;
    int rightSelected = -1;
    bool leftActive = true;
    std::function<void(int)> selectLeft;
    std::function<void(int)> selectRight;
    std::function<void(int)> open;

    // True when the key is one of the column keys.
    bool handle(int key) const;
};

inline bool TwoColumnKeys::handle(int key) const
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
