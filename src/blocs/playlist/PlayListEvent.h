#pragma once

#include "blocs/playlist/PlayListState.h"

#include <QPointer>
#include <QString>

struct UpdatePlayList final {
    PlayListList urls;
};

struct SelectPlayList final {
    QPointer<QObject> context; // the screen that asked for the selection
    QString playlistId;
    bool alreadySelected = false;
};
