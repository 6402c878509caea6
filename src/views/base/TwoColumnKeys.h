#pragma once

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
