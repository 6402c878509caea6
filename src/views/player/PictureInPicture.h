#pragma once

#include "views/platform/Platform.h"

#include <QPoint>
#include <QSize>

// The small always-on-top window the player turns the program's window into, kept in one of the
// screen's corners, and the way back to the normal window.
namespace PictureInPicture {

// Corner number as stored: 0 bottom right (also anything unknown), 1 top right, 2 top left,
// 3 bottom left.
Platform::Corner cornerFromNumber(int number);
int cornerNumber(Platform::Corner corner);

// The window becomes `size`, frameless and on top of others, in the corner.
void enter(QSize size, Platform::Corner corner);
// The window comes back at `normal`, centred, framed and no longer on top.
void leave(QSize normal);

// Where the "back to the window" hint goes in a view of `area`: the corner diagonally opposite
// the window's corner, turned (in degrees) to point out of the view.
struct Hint {
    int turn = 0;
    QPoint at;
};
Hint hintPlacement(Platform::Corner corner, QSize area, int side, int margin);

} // namespace PictureInPicture
