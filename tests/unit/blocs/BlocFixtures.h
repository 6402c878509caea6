/*
 * Provides two test doubles for controller tests: a catalogue source whose answers come from
 * public fields, and a history writer that writes to the real store. ScriptedSource records each
 * request in `calls` or `guideAsked` first, then waits through the shared `delay`, then returns a
 * copy of the matching field; getChannels can throw instead. StoreHistory also records each call
 * before its optional delay, then writes favourite and watched lists as comma-joined strings under
 * keys made from `plural`, so a test can read the marks back through the repository. Nothing here
 * resets itself between requests; a test changes the fields between calls as it needs.
 */
#pragma once

#include "blocs/HistoryWriter.h"
#include "blocs/content/ContentSource.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"

#include <QCoroTimer>
#include <QJsonObject>
#include <QStringList>

#include <chrono>
#include <memory>
#include <stdexcept>

// A catalogue source whose answers and delays each test sets. Every call is noted in `calls`.
class ScriptedSource final : public ContentSource {
public:
    CatalogueLists lists;
    // When left empty, parseM3U answers with an empty optional.
    std::optional<CatalogueLists> m3u;
    // Every request waits this long in pause(); zero or a negative value answers without sleeping.
    std::chrono::milliseconds delay{0};
    bool throwOnChannels = false;
    QStringList calls;

    QCoro::Task<std::optional<CatalogueLists>> parseM3U(QString url) override
    {
        calls.append(QStringLiteral("m3u ") + url);
        co_await pause();
        // co_return of a non-const lvalue moves from it in this QCoro: return copies.
        std::optional<CatalogueLists> copy = m3u;
        co_return copy;
    }
    QCoro::Task<CategoryList> getCategories(ContentsType kind) override
    {
        calls.append(QStringLiteral("categories ") + contentsTypeName(kind));
        co_await pause();
        // Any kind that is neither movie nor series, channel included, gets the channel
        // categories.
        CategoryList copy = kind == ContentsType::movie    ? lists.movieCategories
                            : kind == ContentsType::series ? lists.seriesCategories
                                                           : lists.channelCategories;
        co_return copy;
    }
    QCoro::Task<ContentList> getContents(ContentsType kind) override
    {
        calls.append(QStringLiteral("contents ") + contentsTypeName(kind));
        co_await pause();
        // Every kind other than movie, channel and episod included, gets the series list.
        ContentList copy = kind == ContentsType::movie ? lists.movies : lists.series;
        co_return copy;
    }
    QCoro::Task<ChannelList> getChannels() override
    {
        calls.append(QStringLiteral("channels"));
        co_await pause();
        // The throw comes after the call is noted and after the delay, so a failed request still
        // shows in `calls`.
        if (throwOnChannels)
            throw std::runtime_error("broken answer");
        ChannelList copy = lists.channels;
        co_return copy;
    }
    // Guides by channel id; a channel not listed has none. `guideChanged` is what the controller
    // asked to be called when the guide is replaced.
    QHash<QString, ProgramTable> guides;
    QStringList guideAsked;
    std::function<void()> guideChanged;
    QCoro::Task<ProgramTable> getPrograms(QString channelId) override
    {
        guideAsked.append(channelId);
        co_await pause();
        // An id missing from `guides` yields a default-constructed table, which is the "none"
        // above.
        ProgramTable copy = guides.value(channelId);
        co_return copy;
    }
    void watchGuide(QObject *context, std::function<void()> changed) override
    {
        Q_UNUSED(context);
        // Only the latest callback is kept; a later watchGuide replaces it, and the context is
        // never used.
        guideChanged = std::move(changed);
    }

private:
    // Completes at once when `delay` is not positive, so an undelayed request finishes without
    // sleeping.
    QCoro::Task<> pause()
    {
        if (delay.count() > 0)
            co_await QCoro::sleepFor(delay);
    }
};

// Writes the marks into the real store the way the playlist's history keeps them (watched ids in
// front, favourites toggled at the end), after an optional delay, and notes each call.
class StoreHistory final : public HistoryWriter {
public:
    explicit StoreHistory(std::shared_ptr<StorageRepository> storage) : m_storage(std::move(storage)) {}

    QStringList calls;
    std::chrono::milliseconds delay{0};

    QCoro::Task<bool> liked(ContentsType kind, QString id) override
    {
        calls.append(QStringLiteral("liked ") + contentsTypeName(kind) + QLatin1Char(' ') + id);
        if (delay.count() > 0)
            co_await QCoro::sleepFor(delay);
        // Toggle: an id already in the list is removed, any other is appended; e.g. ["x","y"] with
        // "y" gives "x", with "z" gives "x,z".
        const QString key = QStringLiteral("favorite-") + plural(kind);
        QStringList list = m_storage->getFavoriteContents(contentsTypeName(kind));
        if (!list.removeOne(id))
            list.append(id);
        m_storage->saveStringData(key, list.join(QLatin1Char(',')));
        co_return true;
    }
    QCoro::Task<bool> watched(ContentsType kind, QString id) override
    {
        calls.append(QStringLiteral("watched ") + contentsTypeName(kind) + QLatin1Char(' ') + id);
        if (delay.count() > 0)
            co_await QCoro::sleepFor(delay);
        QStringList list = m_storage->getWatchedContents(contentsTypeName(kind));
        // An id already watched leaves the stored list and its order untouched; a new one goes to
        // the front.
        if (!list.contains(id)) {
            list.prepend(id);
            m_storage->saveStringData(QStringLiteral("watched-") + plural(kind), list.join(QLatin1Char(',')));
        }
        co_return true;
    }
    QCoro::Task<bool> saveToContinueWatching(ContentsType kind, QString id, double fraction) override
    {
        // The fraction is written with two decimals, e.g. 0.5 as "0.50", so tests can compare
        // plain strings.
        calls.append(QStringLiteral("resume ") + contentsTypeName(kind) + QLatin1Char(' ') + id + QLatin1Char(' ') +
                     QString::number(fraction, 'f', 2));
        if (delay.count() > 0)
            co_await QCoro::sleepFor(delay);
        // Only recorded: nothing is written to the store for a resume position.
        co_return true;
    }

private:
    // Kinds without their own case, such as series, use their type name unchanged in the key.
    static QString plural(ContentsType kind)
    {
        switch (kind) {
        case ContentsType::movie:
            return QStringLiteral("movies");
        case ContentsType::channel:
            return QStringLiteral("channels");
        case ContentsType::episod:
            return QStringLiteral("episods");
        default:
            return contentsTypeName(kind);
        }
    }

    std::shared_ptr<StorageRepository> m_storage;
};
