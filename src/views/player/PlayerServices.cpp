/*
 * Gives a player item its id by checking channel, then movie, then episode, then the file path.
 */
#include "views/player/PlayerServices.h"

#include "models/ChannelModel.h"
#include "models/ContentModel.h"
#include "models/EpisodModel.h"

QString PlayerContent::id() const
{
    if (channel)
        return channel->id;
    if (movie)
        return movie->id;
    if (episod)
        return episod->id;
    return filePath;
}
