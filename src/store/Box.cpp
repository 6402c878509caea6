#include "store/Box.h"

#include "store/BoxCodec.h"
#include "store/BoxFileLock.h"
#include "store/BoxLogImage.h"
#include "store/BoxStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// A value as the caller gave it: text stays text and bytes stay bytes until someone asks for
// the other form, so neither a large put nor a large read converts on the caller's thread.
struct Entry {
    QByteArray utf8;
    QString text;
    bool isText = false;
    quint64 seq = 0; // which put made it (0: read from the file)

    QByteArray toUtf8() const { return isText ? text.toUtf8() : utf8; }
    QString toText() const { return isText ? text : QString::fromUtf8(utf8); }
};

struct Job {
    QString key;
    QByteArray keyUtf8;
    Entry value;
    std::optional<Entry> previous; // what memory held before, restored if the append fails
};

struct FrameRef {
    qint64 offset = 0;
    qint64 length = 0;
};

// Frames up to this size are assembled and appended in one write.
constexpr qsizetype SingleWriteLimit = 1024 * 1024;
constexpr qsizetype CopyChunk = 64000;
constexpr qsizetype SupersededLimit = 60;
constexpr double SupersededRatio = 0.15;
constexpr qint64 DeadBytesFloor = qint64(64) * 1024 * 1024;

bool syncFile(QFile &file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

} // namespace

struct Box::Private {
    // The log as read at open. First, so it goes last: every value that slices it is gone by then.
    std::unique_ptr<BoxLogImage> image;
    QString name;
    QString logPath;
    QString compactPath;
    QString lockPath;
    BoxFileLock lock;

    // Memory: read by anyone, changed by put() and by the writer undoing a failed append.
    mutable std::mutex valuesMutex;
    QHash<QString, Entry> values;
    quint64 nextSeq = 1;
    bool open = true;
    bool accepting = true; // false once a close has begun

    // The queue of appends. Lock order: valuesMutex before queueMutex.
    std::mutex queueMutex;
    std::condition_variable queueCv;
    std::condition_variable doneCv;
    std::deque<Job> jobs;
    quint64 enqueued = 0;
    quint64 done = 0;
    bool stop = false;
    std::thread writer;

    // The file side: owned by the writer thread once the box is open.
    QFile file;
    qint64 end = 0; // end of the last good frame
    QHash<QString, FrameRef> index;
    qint64 liveBytes = 0;
    qsizetype superseded = 0;
    qsizetype retryCompactionAt = 0;
    QByteArray buffer;

    mutable std::mutex statsMutex;
    FileStats stats;
    QString lastError;
    quint64 failed = 0;

    bool enqueue(const QString &key, Entry value);
    void writerLoop();
    bool append(const Job &job);
    void undo(const Job &job);
    void noteFrame(const QString &key, qint64 offset, qint64 length);
    bool wantsCompaction() const;
    bool compact();
    // compact() that survives an exception (out of memory): the old log stays in use.
    void compactSafely();
    void publishStats();
    void setError(const QString &message)
    {
        std::lock_guard guard(statsMutex);
        lastError = message;
    }
};

void Box::Private::noteFrame(const QString &key, qint64 offset, qint64 length)
{
    auto it = index.find(key);
    if (it != index.end()) {
        ++superseded;
        liveBytes -= it->length;
        *it = FrameRef{offset, length};
    } else {
        index.insert(key, FrameRef{offset, length});
    }
    liveBytes += length;
}

void Box::Private::publishStats()
{
    std::lock_guard guard(statsMutex);
    stats.fileSize = end;
    stats.liveBytes = liveBytes;
    stats.liveFrames = index.size();
    stats.superseded = superseded;
}

bool Box::Private::append(const Job &job)
{
    const QByteArray value = job.value.toUtf8();
    const qsizetype total = BoxCodec::frameSize(job.keyUtf8.size(), value.size());
    if (total > qsizetype(std::numeric_limits<quint32>::max())) {
        setError(QStringLiteral("value of %1 is too large for a frame").arg(job.key));
        return false;
    }
    if (!file.seek(end)) {
        setError(file.errorString());
        return false;
    }
    bool ok;
    if (total <= SingleWriteLimit) {
        buffer.clear();
        if (buffer.capacity() < 4096)
            buffer.reserve(4096);
        BoxCodec::appendFrame(buffer, job.keyUtf8, value);
        ok = file.write(buffer) == buffer.size();
        if (buffer.capacity() > SingleWriteLimit * 2)
            buffer = QByteArray();
    } else {
        // A large value goes out as head, value and checksum without being copied into a frame
        // buffer; a tear anywhere is cut off like any failed or interrupted append.
        const QByteArray head = BoxCodec::frameHead(job.keyUtf8, value.size());
        char crcBytes[4];
        BoxCodec::writeU32(crcBytes, BoxCodec::crc(BoxCodec::crc(BoxCodec::crcStart(), head), value));
        ok = file.write(head) == head.size() && file.write(value) == value.size() && file.write(crcBytes, 4) == 4;
    }
    if (!ok) {
        setError(file.errorString());
        // Back to the end of the last good frame, so the next append starts on a clean edge.
        file.unsetError();
        file.resize(end);
        return false;
    }
    noteFrame(job.key, end, total);
    end += total;
    return true;
}

void Box::Private::undo(const Job &job)
{
    std::lock_guard valuesGuard(valuesMutex);
    auto it = values.find(job.key);
    if (it != values.end() && it->seq == job.value.seq) {
        if (job.previous)
            *it = *job.previous;
        else
            values.erase(it);
    }
    // The next queued write of this key was going to restore the failed value if it failed too;
    // it must restore what was there before instead.
    std::lock_guard queueGuard(queueMutex);
    for (Job &pending : jobs) {
        if (pending.key == job.key) {
            pending.previous = job.previous;
            break;
        }
    }
}

bool Box::Private::wantsCompaction() const
{
    if (superseded < retryCompactionAt)
        return false;
    const qsizetype live = index.size();
    if (superseded > SupersededLimit && (live == 0 || double(superseded) / double(live) > SupersededRatio))
        return true;
    const qint64 dead = end - liveBytes;
    return dead > liveBytes && dead > DeadBytesFloor;
}

bool Box::Private::compact()
{
    std::vector<std::pair<QString, FrameRef>> live;
    live.reserve(size_t(index.size()));
    for (auto it = index.cbegin(); it != index.cend(); ++it)
        live.emplace_back(it.key(), it.value());
    std::sort(live.begin(), live.end(), [](const auto &a, const auto &b) { return a.second.offset < b.second.offset; });

    QFile out(compactPath);
    auto abandon = [&](const QString &message) {
        setError(message);
        out.close();
        QFile::remove(compactPath);
        retryCompactionAt = superseded + SupersededLimit + 1;
        return false;
    };
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return abandon(QStringLiteral("Could not compact box: ") + out.errorString());

    QByteArray chunk(CopyChunk, Qt::Uninitialized);
    qint64 written = 0;
    std::vector<qint64> newOffsets;
    newOffsets.reserve(live.size());
    for (const auto &[key, ref] : live) {
        if (!file.seek(ref.offset))
            return abandon(QStringLiteral("Could not compact box: Unexpected EOF."));
        newOffsets.push_back(written);
        qint64 left = ref.length;
        while (left > 0) {
            const qint64 want = std::min<qint64>(left, CopyChunk);
            if (file.read(chunk.data(), want) != want)
                return abandon(QStringLiteral("Could not compact box: Unexpected EOF."));
            if (out.write(chunk.constData(), want) != want)
                return abandon(QStringLiteral("Could not compact box: ") + out.errorString());
            left -= want;
        }
        written += ref.length;
    }
    // The new log must be whole on disk before it replaces the old one.
    if (!syncFile(out))
        return abandon(QStringLiteral("Could not compact box: ") + out.errorString());
    out.close();

    file.close();
    std::error_code failure;
    std::filesystem::rename(QFile::encodeName(compactPath).toStdString(), QFile::encodeName(logPath).toStdString(),
                            failure);
    const bool renamed = !failure;
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        // Later appends fail and are undone; the log on disk is whole either way.
        setError(QStringLiteral("Could not reopen box after compaction: ") + file.errorString());
        return false;
    }
    if (!renamed)
        return abandon(QStringLiteral("Could not compact box: ") + QString::fromStdString(failure.message()));

    for (size_t i = 0; i < live.size(); ++i)
        index[live[i].first].offset = newOffsets[i];
    end = written;
    superseded = 0;
    retryCompactionAt = 0;
    std::lock_guard guard(statsMutex);
    ++stats.compactions;
    return true;
}

void Box::Private::compactSafely()
{
    try {
        compact();
    } catch (const std::exception &e) {
        setError(QStringLiteral("Could not compact box: ") + QString::fromLocal8Bit(e.what()));
        // The log is whole until the compaction file replaces it; a half-written one goes.
        if (QFile::exists(logPath))
            QFile::remove(compactPath);
        if (!file.isOpen())
            file.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
        retryCompactionAt = superseded + SupersededLimit + 1;
    }
}

void Box::Private::writerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock guard(queueMutex);
            queueCv.wait(guard, [this] { return !jobs.empty() || stop; });
            if (jobs.empty())
                return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        bool appended = false;
        try {
            appended = file.isOpen() && append(job);
        } catch (const std::exception &e) {
            // Out of memory encoding a huge value: this write fails like a failed append, and
            // the thread (and with it the process) goes on.
            setError(QStringLiteral("Could not write to box: ") + QString::fromLocal8Bit(e.what()));
            file.unsetError();
            file.resize(end);
        }
        if (!appended) {
            undo(job);
            std::lock_guard guard(statsMutex);
            ++failed;
        } else if (wantsCompaction()) {
            compactSafely();
        }
        publishStats();
        {
            std::lock_guard guard(queueMutex);
            ++done;
        }
        doneCv.notify_all();
    }
}

Box::Box(std::unique_ptr<Private> dd) : d(std::move(dd))
{
}

Box::~Box()
{
    closeFiles();
}

std::shared_ptr<Box> Box::openFiles(const QString &name, const QString &basePath, QString *error)
{
    auto fail = [error](const QString &message) -> std::shared_ptr<Box> {
        if (error)
            *error = message;
        return nullptr;
    };
    auto d = std::make_unique<Private>();
    d->name = name;
    d->logPath = basePath + BoxStore::LogExtension;
    d->compactPath = basePath + BoxStore::CompactionExtension;
    d->lockPath = basePath + QStringLiteral(".lock");

    const QString folder = QFileInfo(d->logPath).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create folder %1").arg(folder));
    // Lock before touching the other files, so a second process cannot disturb a compaction
    // that the holder is running.
    if (!d->lock.acquire(d->lockPath, error))
        return nullptr;

    if (QFile::exists(d->logPath)) {
        QFile::remove(d->compactPath);
    } else if (QFile::exists(d->compactPath)) {
        // A compaction finished writing but did not get to replace the log.
        if (!QFile::rename(d->compactPath, d->logPath))
            return fail(QStringLiteral("cannot restore %1").arg(d->compactPath));
    }
    d->file.setFileName(d->logPath);
    if (!d->file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return fail(QStringLiteral("cannot open %1: %2").arg(d->logPath, d->file.errorString()));

    d->image = BoxLogImage::load(d->file, d->file.size(), error);
    if (!d->image)
        return nullptr;
    const QByteArrayView all = d->image->bytes();
    const qsizetype stop = BoxCodec::decode(all, [&](const BoxFrame &frame) {
        if (!frame.textKey || !frame.textValue)
            return; // kinds this program never writes: not applied, dropped by compaction
        const QString key = QString::fromUtf8(frame.key);
        if (frame.deletion) {
            auto it = d->index.find(key);
            if (it != d->index.end()) {
                ++d->superseded;
                d->liveBytes -= it->length;
                d->index.erase(it);
                d->values.remove(key);
            }
            return;
        }
        d->noteFrame(key, frame.offset, frame.length);
        Entry entry;
        entry.utf8 = d->image->slice(frame.value.data() - all.data(), frame.value.size());
        d->values.insert(key, entry);
    });
    if (stop < all.size()) {
        // A torn or damaged tail: keep every whole frame before it and continue from there. The
        // image lets go of the lost bytes before the file does.
        if (!d->image->cutBack(stop) || !d->file.resize(stop))
            return fail(QStringLiteral("cannot repair %1: %2").arg(d->logPath, d->file.errorString()));
    }
    d->end = stop;
    d->publishStats();

    Private *p = d.get();
    p->writer = std::thread([p] { p->writerLoop(); });
    return std::shared_ptr<Box>(new Box(std::move(d)));
}

QString Box::name() const
{
    return d->name;
}

QString Box::logPath() const
{
    return d->logPath;
}

QString Box::text(const QString &key) const
{
    std::lock_guard guard(d->valuesMutex);
    auto it = d->values.constFind(key);
    return it == d->values.cend() ? QString() : it->toText();
}

QByteArray Box::bytes(const QString &key) const
{
    std::lock_guard guard(d->valuesMutex);
    auto it = d->values.constFind(key);
    return it == d->values.cend() ? QByteArray() : it->toUtf8();
}

bool Box::contains(const QString &key) const
{
    std::lock_guard guard(d->valuesMutex);
    return d->values.contains(key);
}

QStringList Box::keys() const
{
    std::lock_guard guard(d->valuesMutex);
    return d->values.keys();
}

bool Box::Private::enqueue(const QString &key, Entry value)
{
    Job job;
    job.key = key;
    job.keyUtf8 = key.toUtf8();
    if (job.keyUtf8.size() > BoxCodec::MaxKeyBytes)
        return false;

    // Memory and queue change under one lock, so the file gets the writes in the order that
    // memory saw them even when several threads write.
    std::lock_guard valuesGuard(valuesMutex);
    if (!open || !accepting)
        return false;
    value.seq = nextSeq++;
    job.value = value;
    auto it = values.find(key);
    if (it != values.end()) {
        job.previous = *it;
        *it = std::move(value);
    } else {
        values.insert(key, std::move(value));
    }
    {
        std::lock_guard queueGuard(queueMutex);
        jobs.push_back(std::move(job));
        ++enqueued;
    }
    queueCv.notify_one();
    return true;
}

bool Box::put(const QString &key, const QString &value)
{
    Entry entry;
    entry.text = value;
    entry.isText = true;
    return d->enqueue(key, std::move(entry));
}

bool Box::putBytes(const QString &key, const QByteArray &utf8Value)
{
    Entry entry;
    entry.utf8 = utf8Value;
    return d->enqueue(key, std::move(entry));
}

void Box::flush()
{
    std::unique_lock guard(d->queueMutex);
    const quint64 target = d->enqueued;
    d->doneCv.wait(guard, [&] { return d->done >= target || !d->writer.joinable(); });
}

void Box::close()
{
    if (closeFiles())
        BoxStore::forget(d->logPath, this);
}

bool Box::closeFiles()
{
    {
        std::lock_guard guard(d->valuesMutex);
        if (!d->open)
            return false;
        d->open = false;
    }
    {
        std::lock_guard guard(d->queueMutex);
        d->stop = true;
    }
    d->queueCv.notify_all();
    if (d->writer.joinable())
        d->writer.join();
    d->file.close();
    d->lock.release();
    return true;
}

bool Box::isOpen() const
{
    std::lock_guard guard(d->valuesMutex);
    return d->open && d->accepting;
}

bool Box::refuseWrites()
{
    std::lock_guard guard(d->valuesMutex);
    if (!d->open || !d->accepting)
        return false;
    d->accepting = false;
    return true;
}

quint64 Box::failedWrites() const
{
    std::lock_guard guard(d->statsMutex);
    return d->failed;
}

QString Box::lastError() const
{
    std::lock_guard guard(d->statsMutex);
    return d->lastError;
}

Box::FileStats Box::fileStats() const
{
    std::lock_guard guard(d->statsMutex);
    return d->stats;
}
