/*
 * Supplies the table of the eight home tiles, the look of each tile kind in both layouts, and the
 * arrow and Tab navigation between tiles. options() looks a tile up through tile(), takes its
 * title from UtilRepository::getText with the table's default text as fallback, then fills sizes
 * and styling by kind. move() reads the neighbour from one of four per-key tables. kTiles and
 * every move table are indexed in Index order, so all of them must keep the enum's order.
 */
#include "views/home/HomeTiles.h"

#include "repositories/util/UtilRepository.h"

#include <array>

namespace HomeTiles {

namespace {

// Live is the one Big tile, the next four are Medium and the last three Small.
constexpr std::array<Tile, Count> kTiles{{
    {"live_tv", "Live", "tv_icon.png", Kind::Big},
    {"movies", "Movies", "movie_icon.png", Kind::Medium},
    {"account", "Account", "account_icon.png", Kind::Medium},
    {"series", "Series", "icon_series.png", Kind::Medium},
    {"change_playlist", "Change Playlist", "change_m3u_icon.png", Kind::Medium},
    {"settings", "Settings", "setting.png", Kind::Small},
    {"reload_portal", "Reload", "reload_icon.png", Kind::Small},
    {"file", "File", "folder.png", Kind::Small},
}};

// Fill of Big and Medium tiles, border of Small ones.
const QColor kTileRed = QColor::fromRgba(0xFF7A0A16);

// One row per key: the tile reached from each tile, -1 for none.
constexpr std::array<int, Count> kDown{-1, Account, -1, ChangePlaylist, -1, Reload, File, -1};
constexpr std::array<int, Count> kUp{-1, -1, Movies, -1, Series, -1, Settings, Reload};
constexpr std::array<int, Count> kLeft{-1, Live, Live, Movies, Account, Series, ChangePlaylist, ChangePlaylist};
// From Account (2): Up gives Movies, Left gives Live, Right gives ChangePlaylist and Down gives
// -1. The three Small tiles have no right neighbour.
constexpr std::array<int, Count> kRight{Movies, Series, ChangePlaylist, Settings, Reload, -1, -1, -1};

} // namespace

const Tile &tile(int index)
{
    // at() throws std::out_of_range for an index outside 0..Count-1, unlike move(), which answers
    // -1.
    return kTiles.at(size_t(index));
}

IconBtn::Options options(int index, bool largeLayout)
{
    const Tile &t = tile(index);
    IconBtn::Options o;
    o.title = UtilRepository::getText(QString::fromLatin1(t.textKey), QString::fromLatin1(t.defaultText));
    o.icon = QString::fromLatin1(t.icon);
    switch (t.kind) {
    case Kind::Big:
        // Only Big and Medium tiles grow in the large layout; Small tiles stay 250 by 70 in both.
        o.width = o.height = largeLayout ? 380 : 320;
        o.iconSize = largeLayout ? 150 : 120;
        o.titleStyle = AppFonts::textDarkTheme(AppFonts::Style::TitleLarge).withSize(25);
        o.direction = IconBtn::Direction::Vertical;
        o.fill = kTileRed;
        o.borderWidth = 1;
        o.borderColour = Qt::transparent;
        o.padding = 10;
        o.gap = 20;
        o.inset = 10;
        o.radius = 12;
        o.shadow = true;
        o.shadowDistance = 3;
        break;
    case Kind::Medium:
        o.width = largeLayout ? 270 : 225;
        o.height = largeLayout ? 180 : 150;
        o.iconSize = largeLayout ? 60 : 50;
        o.titleStyle = AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).withSize(18);
        o.direction = IconBtn::Direction::Vertical;
        o.fill = kTileRed;
        o.borderWidth = 1;
        o.borderColour = Qt::transparent;
        o.padding = 10;
        o.gap = 10;
        o.inset = 10;
        o.radius = 12;
        o.shadow = true;
        o.shadowDistance = 3;
        break;
    case Kind::Small:
        o.width = 250;
        o.height = 70;
        o.iconSize = 30;
        o.titleStyle = AppFonts::textDarkTheme(AppFonts::Style::TitleLarge);
        o.direction = IconBtn::Direction::Horizontal;
        o.fill = Qt::transparent;
        o.borderWidth = 2;
        o.borderColour = kTileRed;
        // Only Small tiles set a focused border colour; the other kinds keep the Options default.
        o.focusedBorderColour = Qt::transparent;
        o.padding = 20;
        o.gap = 30;
        o.inset = 5;
        o.radius = 8;
        o.shadow = false;
        break;
    }
    return o;
}

int move(int from, int key)
{
    if (from < 0 || from >= Count)
        return -1;
    switch (key) {
    case Qt::Key_Down:
        return kDown[size_t(from)];
    case Qt::Key_Up:
        return kUp[size_t(from)];
    case Qt::Key_Left:
        return kLeft[size_t(from)];
    case Qt::Key_Right:
        return kRight[size_t(from)];
    case Qt::Key_Tab:
        // Tab walks Index order and stops at File with -1 instead of wrapping to Live.
        return from + 1 < Count ? from + 1 : -1;
    default:
        return -1;
    }
}

} // namespace HomeTiles
