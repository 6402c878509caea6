#pragma once

#include "views/widgets/IconBtn.h"

#include <QString>

// The items of the settings menu, in their fixed order, and the keyboard moves over
// their grid of four columns.
namespace SettingMenu {

enum Index {
    ParentControl,
    ChangePlaylist,
    ChangeLanguage,
    ChangeLayout,
    HideLive,
    HideVod,
    HideSeries,
    ClearChannels,
    ClearMovies,
    ClearSeries,
    LiveSort,
    LiveStreamFormat,
    TimeShiftSize,
    ScheduledRecordings,
    Automatic,
    TimeFormat,
    SubtitleSettings,
    PipSettings,
    LiveReconnect,
    Count
};
inline constexpr int kColumns = 4;

struct Item {
    const char *textKey;
    const char *defaultText;
    const char *icon;
};

const Item &item(int index);
// The item's title in the interface language.
QString title(int index);
IconBtn::Options options(int index, bool largeLayout);

// Where an arrow key or Tab leads from the selected item (-1: none yet); -1 when it stays.
int move(int from, int key);

} // namespace SettingMenu
