#pragma once

#include "views/widgets/IconBtn.h"

#include <QString>

// The eight tiles of the home screen and how each kind of tile looks in both layouts.
namespace HomeTiles {

enum Index { Live, Movies, Account, Series, ChangePlaylist, Settings, Reload, File, Count };
enum class Kind { Big, Medium, Small };

struct Tile {
    const char *textKey;
    const char *defaultText;
    const char *icon;
    Kind kind;
};

const Tile &tile(int index);
// The look of a tile of the kind, titled in the interface language.
IconBtn::Options options(int index, bool largeLayout);

// Where an arrow key or Tab leads from a tile; -1 when the key does not move from there.
int move(int from, int key);

} // namespace HomeTiles
