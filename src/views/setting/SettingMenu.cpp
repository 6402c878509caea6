/*
 * Holds the settings menu's items as one table in the order of the Index enum, and builds from it
 * each tile's localized title and look, and the index a key press moves to. Callers pass an index,
 * which item() clamps into range, and move() treats the items as a row-major grid of kColumns
 * columns.
 */
#include "views/setting/SettingMenu.h"

#include "repositories/util/UtilRepository.h"
#include "views/theme/AppColors.h"

#include <array>

namespace SettingMenu {

namespace {
// One entry per Index value, in the same order, so kItems[ParentControl] is the parental control
// item; a reordering here must follow the enum.
constexpr std::array<Item, Count> kItems{{
    {"parent_control", "Parental Control", "lock.png"},
    {"change_playlist", "Change Playlist", "playlist.png"},
    {"change_language", "Change Language", "change_language.png"},
    {"change_layout", "Change Layout", "widget.png"},
    {"hide_live_category", "Hide Live Categories", "hiding.png"},
    {"hide_vod_category", "Hide Vod Categories", "hiding.png"},
    {"hide_series_category", "Hide Series Categories", "hiding.png"},
    {"clear_history_channels", "Clear History Channels", "delete_history.png"},
    {"clear_history_movies", "Clear History Movies", "delete_history.png"},
    {"clear_history_series", "Clear History Series", "delete_history.png"},
    {"live_sort", "Live Channel Sort", "sort.png"},
    {"live_stream_format", "Live Stream Format", "icon_live.png"},
    {"time_shift_size", "Live Pause Buffer", "folder.png"},
    {"scheduled_recordings", "Scheduled Recordings", "video.png"},
    {"automatic", "Automatic", "automatic.png"},
    {"time_format", "Time Format", "timmer.png"},
    {"subtitle_settings", "Subtitle Settings", "subtitle.png"},
    {"pip_settings", "PIP Settings", "pip_position.png"},
    {"live_reconnect", "Live Reconnect", "icon_live.png"},
}};
} // namespace

const Item &item(int index)
{
    // Out-of-range indexes are clamped rather than rejected: item(-3) gives the first entry and
    // item(40) the last.
    return kItems[size_t(qBound(0, index, Count - 1))];
}

QString title(int index)
{
    const Item &i = item(index);
    return UtilRepository::getText(QString::fromLatin1(i.textKey), QString::fromLatin1(i.defaultText));
}

IconBtn::Options options(int index, bool largeLayout)
{
    IconBtn::Options o;
    o.title = title(index);
    o.icon = QString::fromLatin1(item(index).icon);
    // Large layout tiles are 250 by 90 with 28-pixel icons and title size 20; otherwise 200 by 80,
    // 24 and 18.
    o.width = largeLayout ? 250 : 200;
    o.height = largeLayout ? 90 : 80;
    o.iconSize = largeLayout ? 28 : 24;
    // Regular weight: the longer titles fit the tile more often before they are cut.
    o.titleStyle = AppFonts::textDarkTheme(AppFonts::Style::BodyLarge).withSize(largeLayout ? 20 : 18);
    o.direction = IconBtn::Direction::Horizontal;
    o.fill = AppColors::white(12);
    o.padding = 10;
    o.gap = 10;
    o.inset = 5;
    o.radius = 10;
    o.borderWidth = 1;
    o.borderColour = AppColors::white(24);
    o.focusedBorderColour = Qt::white;
    o.shadow = true;
    o.shadowDistance = 2;
    return o;
}

int move(int from, int key)
{
    const bool arrowOrTab =
        key == Qt::Key_Right || key == Qt::Key_Tab || key == Qt::Key_Left || key == Qt::Key_Down || key == Qt::Key_Up;
    if (!arrowOrTab)
        return -1;
    // With nothing selected yet, any arrow key or Tab lands on the first item.
    if (from < 0)
        return 0;
    int to = from;
    if (key == Qt::Key_Right || key == Qt::Key_Tab)
        to = from + 1;
    else if (key == Qt::Key_Left)
        to = from - 1;
    else if (key == Qt::Key_Down)
        to = from + kColumns;
    else if (key == Qt::Key_Up)
        to = from - kColumns;
    // Moves work on the flat index, so Right from the end of a row goes to the start of the next
    // (3 to 4), while Down from 17 gives 21, past Count, and returns -1 so the selection stays.
    return to >= 0 && to < Count ? to : -1;
}

} // namespace SettingMenu
