#include "views/player/PlayerFileList.h"

#include <QFileInfo>

PlayerFileList::PlayerFileList(ImageCache *images, const QString &currentPath, const QStringList &files,
                               Result onResult, QWidget *parent)
    : PlayerStrip(images, std::move(onResult), parent), m_files(files)
{
    QList<PlayerStripCard> cards;
    for (const QString &path : files)
        cards.append(PlayerStripCard{QFileInfo(path).fileName(), QString(), QStringLiteral("video.png"), 20});
    setCards(std::move(cards));
    setCurrent(int(files.indexOf(currentPath)));
}
