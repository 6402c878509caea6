#pragma once

#include "blocs/content/ContentState.h"
#include "models/ContentsType.h"
#include "repositories/content/ContentRepository.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Where ContentBloc gets the catalogue of the selected playlist. The application wires it to the
// catalogue repository; the answers never throw for a network failure or a broken answer (those
// give empty lists), but a throw is still caught and ends the load as failed.
class ContentSource {
public:
    virtual ~ContentSource() = default;
    // The whole catalogue of an M3U playlist. nullopt when the parser's result has the wrong shape;
    // a list the parser did not give is empty.
    virtual QCoro::Task<std::optional<CatalogueLists>> parseM3U(QString url) = 0;
    virtual QCoro::Task<CategoryList> getCategories(ContentsType kind) = 0;
    virtual QCoro::Task<ContentList> getContents(ContentsType kind) = 0;
    virtual QCoro::Task<ChannelList> getChannels() = 0;
    // The guide of a live channel; a source without one answers an empty table.
    virtual QCoro::Task<ProgramTable> getPrograms(QString channelId)
    {
        Q_UNUSED(channelId);
        co_return ProgramTable{};
    }
    // Calls `changed` whenever the guide getPrograms reads from is replaced by a newer one, for as
    // long as `context` lives. A source whose guide never changes ignores it.
    virtual void watchGuide(QObject *context, std::function<void()> changed)
    {
        Q_UNUSED(context);
        Q_UNUSED(changed);
    }
};
