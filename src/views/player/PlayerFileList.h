#pragma once

#include "views/player/PlayerStrip.h"

#include <QStringList>

// The strip of the video files of the playing file's folder. The current card is the playing
// file; none when it is not in the list.
class PlayerFileList final : public PlayerStrip {
    Q_OBJECT
public:
    PlayerFileList(ImageCache *images, const QString &currentPath, const QStringList &files, Result onResult,
                   QWidget *parent = nullptr);

    const QStringList &files() const { return m_files; }

private:
    QStringList m_files;
};
