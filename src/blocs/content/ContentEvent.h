#pragma once

#include "blocs/content/ContentState.h"
#include "models/ContentsType.h"

#include <QString>
#include <QStringList>

// The events ContentBloc handles; each carries plain values.
struct LoadContents final {
    QString m3uUrl; // empty for an Xtream Codes account
};
struct ClearContents final {};
struct SelectChannel final {
    bool isCategory = false;
    int index = -1;
    std::shared_ptr<ChannelModel> channel; // a channel's record, previewed from now on
};
// Previews a channel (and asks for its guide) without choosing a row.
struct PreviewChannel final {
    std::shared_ptr<ChannelModel> channel;
};
// The shown guide moves on to the programme on now.
struct RefreshChannelGuide final {};
// The source's guide was replaced: a previewed channel showing no programmes asks again.
struct ChannelGuideChanged final {};
struct UpdatePrograms final {
    ProgramList programs;
};
struct SelectProgram final {
    int index = -1;
};
struct LikedContent final {
    ContentsType contentType = ContentsType::none;
    QString id;
    bool liked = false; // the new mark
};
struct WatchedContent final {
    ContentsType contentType = ContentsType::none;
    QString id;
};
struct AddToContinueMovies final {
    QString id;
    double progress = 0.0;
};
struct SearchContentTitle final {
    bool inContents = false;
    QString title;
};
struct ClearContentSearch final {
    bool inContents = false;
};
struct ClearLocalContent final {
    ContentsType contentType = ContentsType::none;
    QStringList ids;
};
