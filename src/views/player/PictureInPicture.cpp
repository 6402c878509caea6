/*
 * Converts between stored corner numbers and Platform corners, switches the window into and out of
 * the small on-top mode, and computes where the return hint goes inside the view. enter and leave
 * call the Platform functions in mirrored order: size, then placement, then frame and on-top
 * state.
 */
#include "views/player/PictureInPicture.h"

namespace PictureInPicture {

// Any number outside 1 to 3, negatives included, becomes BottomRight.
Platform::Corner cornerFromNumber(int number)
{
    switch (number) {
    case 1:
        return Platform::Corner::TopRight;
    case 2:
        return Platform::Corner::TopLeft;
    case 3:
        return Platform::Corner::BottomLeft;
    default:
        return Platform::Corner::BottomRight;
    }
}

int cornerNumber(Platform::Corner corner)
{
    switch (corner) {
    case Platform::Corner::TopRight:
        return 1;
    case Platform::Corner::TopLeft:
        return 2;
    case Platform::Corner::BottomLeft:
        return 3;
    case Platform::Corner::BottomRight:
        break;
    }
    // BottomRight, and any value outside the enum, gives 0, so cornerFromNumber(cornerNumber(c))
    // returns c for each of the four corners.
    return 0;
}

void enter(QSize size, Platform::Corner corner)
{
    Platform::setSize(size);
    Platform::alignTo(corner);
    Platform::setTitleBarHidden(true);
    Platform::setAlwaysOnTop(true);
}

void leave(QSize normal)
{
    Platform::setSize(normal);
    Platform::center();
    Platform::setAlwaysOnTop(false);
    Platform::setTitleBarHidden(false);
}

Hint hintPlacement(Platform::Corner corner, QSize area, int side, int margin)
{
    // far is the margin from the top or left edge; nearX and nearY put a side-wide square margin
    // pixels from the right or bottom edge. With a 400×225 view, side 35 and margin 5: nearX 360,
    // nearY 185.
    const int far = margin, nearX = area.width() - side - margin, nearY = area.height() - side - margin;
    switch (corner) {
    case Platform::Corner::BottomRight:
        // Window at bottom right: hint at the top left, (5, 5) in the example, turned by -90.
        return {-90, QPoint(far, far)};
    case Platform::Corner::TopRight:
        return {180, QPoint(far, nearY)};
    case Platform::Corner::TopLeft:
        return {90, QPoint(nearX, nearY)};
    case Platform::Corner::BottomLeft:
        break;
    }
    // BottomLeft and any value outside the enum: hint at the top right, unturned.
    return {0, QPoint(nearX, far)};
}

} // namespace PictureInPicture
