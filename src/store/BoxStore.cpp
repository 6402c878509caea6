/*
 * Keeps one process-wide registry of open boxes keyed by log path, so every BoxStore naming the
 * same folder shares the same Box objects. open marks a path as opening and drops the lock while
 * Box::openFiles works on the files. It then records the box and wakes waiters. closeInBackground
 * marks a path as closing until a worker has closed it, and opens of a path wait on the shared
 * condition variable while either mark is present. Box::close removes its entry through forget.
 */
#include "store/BoxStore.h"

#include "core/AppValues.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>

#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr qsizetype MaxBaseNameLength = 200;

// Every box open in this process, by log path.
struct Registry {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<QString, std::shared_ptr<Box>> open;
    std::map<QString, int> opening;
    std::map<QString, int> closing; // boxes being closed in the background
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

BoxStore::BoxStore(const QString &folder) : m_folder(QDir::cleanPath(folder))
{
}

BoxStore BoxStore::home()
{
    return BoxStore(AppValues::instance().localDataPath);
}

QString BoxStore::fileBaseName(const QString &name)
{
    const QByteArray utf8 = name.toLower().toUtf8();
    if (utf8.isEmpty())
        return {};
    QString out;
    out.reserve(utf8.size());
    // Each byte of the UTF-8 form is tested, so a non-ASCII letter becomes two or more escapes:
    // "My Box" lowers to "my box" and encodes as "my%20box", and a leading "." becomes "%2e".
    static const char hex[] = "0123456789abcdef";
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || (c == '.' && i > 0);
        if (plain) {
            out += QLatin1Char(char(c));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 15]);
        }
    }
    // The limit applies after encoding, so 70 bytes that all need escaping give 210 characters and
    // are refused.
    if (out.size() > MaxBaseNameLength)
        return {};
    return out;
}

QString BoxStore::logPath(const QString &name) const
{
    const QString base = fileBaseName(name);
    if (base.isEmpty())
        return {};
    return QDir(m_folder).absoluteFilePath(base) + LogExtension;
}

std::shared_ptr<Box> BoxStore::open(const QString &name, QString *error) const
{
    const QString base = fileBaseName(name);
    if (base.isEmpty() || m_folder.isEmpty()) {
        if (error)
            *error = base.isEmpty() ? QStringLiteral("invalid box name") : QStringLiteral("no folder for boxes");
        return nullptr;
    }
    const QString basePath = QDir(m_folder).absoluteFilePath(base);
    const QString key = basePath + LogExtension;

    Registry &r = registry();
    std::unique_lock guard(r.mutex);
    // Waiting on both marks keeps a second open from running its own openFiles on the same files
    // while the first is still running or the box is still closing.
    r.changed.wait(guard, [&] { return r.opening.count(key) == 0 && r.closing.count(key) == 0; });
    if (auto it = r.open.find(key); it != r.open.end())
        return it->second;
    r.opening[key] = 1;
    guard.unlock();

    std::shared_ptr<Box> box;
    try {
        box = Box::openFiles(name.toLower(), basePath, error);
    } catch (const std::exception &e) {
        // Out of memory reading a huge log, for one: the open fails, the process goes on.
        box.reset();
        if (error)
            *error = QStringLiteral("cannot open box: ") + QString::fromLocal8Bit(e.what());
    }

    // The mark is removed even when the open failed, so waiters wake and try the open themselves.
    guard.lock();
    r.opening.erase(key);
    if (box)
        r.open[key] = box;
    guard.unlock();
    r.changed.notify_all();
    return box;
}

std::shared_ptr<Box> BoxStore::openedBox(const QString &name) const
{
    const QString key = logPath(name);
    std::lock_guard guard(registry().mutex);
    auto it = registry().open.find(key);
    return it == registry().open.end() ? nullptr : it->second;
}

QCoro::Task<BoxStore::Opened> BoxStore::openAsync(const QString &name) const
{
    auto promise = std::make_shared<QPromise<Opened>>();
    QFuture<Opened> future = promise->future();
    promise->start();
    // The pool task copies the store and the name because it can run after the caller's objects
    // are gone; the promise is shared for the same reason.
    const BoxStore store = *this;
    QThreadPool::globalInstance()->start([promise, store, name] {
        Opened result;
        // Anything open lets through becomes an error result, so the promise always gets a result
        // and is finished, and the awaiting task resumes.
        try {
            result.box = store.open(name, &result.error);
        } catch (const std::exception &e) {
            result.box.reset();
            result.error = QStringLiteral("cannot open box: ") + QString::fromLocal8Bit(e.what());
        }
        promise->addResult(result);
        promise->finish();
    });
    co_return co_await future;
}

void BoxStore::flushAll()
{
    std::vector<std::shared_ptr<Box>> boxes;
    {
        std::lock_guard guard(registry().mutex);
        for (const auto &[path, box] : registry().open)
            boxes.push_back(box);
    }
    // The copied pointers keep each box alive while it is flushed outside the lock, even if it is
    // closed meanwhile.
    for (const auto &box : boxes)
        box->flush();
}

void BoxStore::closeAll()
{
    std::vector<std::shared_ptr<Box>> boxes;
    {
        std::lock_guard guard(registry().mutex);
        for (const auto &[path, box] : registry().open)
            boxes.push_back(box);
    }
    // close calls forget, which takes the same non-recursive mutex, so these calls must happen
    // after the lock is released or they would deadlock.
    for (const auto &box : boxes)
        box->close();
}

void BoxStore::closeInBackground(std::shared_ptr<Box> box)
{
    if (!box || !box->refuseWrites())
        return;
    Registry &r = registry();
    const QString key = box->logPath();
    {
        std::lock_guard guard(r.mutex);
        // Counted before the task is queued, so an open that arrives before the worker starts
        // already waits. Counting also lets two closes of one path overlap.
        ++r.closing[key];
    }
    // A pool of its own: a close may take as long as a compaction, and opens waiting for it must
    // not be the ones holding every thread of the shared pool. Its end at exit waits for the
    // closes under way, so their writes reach the files.
    static QThreadPool closers;
    closers.start([box, key] {
        box->close();
        Registry &r = registry();
        {
            std::lock_guard guard(r.mutex);
            if (--r.closing[key] <= 0)
                r.closing.erase(key);
        }
        r.changed.notify_all();
    });
}

void BoxStore::forget(const QString &logPath, const Box *box)
{
    Registry &r = registry();
    // If this was the last reference, the Box is destroyed when keep goes out of scope, after the
    // lock is released. Comparing the pointer keeps a newer box at the same path from being
    // removed.
    std::shared_ptr<Box> keep; // released outside the lock
    {
        std::lock_guard guard(r.mutex);
        auto it = r.open.find(logPath);
        if (it != r.open.end() && it->second.get() == box) {
            keep = std::move(it->second);
            r.open.erase(it);
        }
    }
}
