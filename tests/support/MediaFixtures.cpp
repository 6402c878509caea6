/*
 * Makes each test media file on first request with an ffmpeg child process, inside one temporary
 * folder, and returns the existing path on later calls. The makers hold one shared mutex while
 * they check for and write their files. The ffmpeg outputs other than the HLS folder are written
 * under a ".part" name and renamed only on success, so an existing file is a finished one. Shared
 * input and codec argument lists keep the files' streams alike.
 */
#include "support/MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace MediaFixtures {
namespace {

QMutex &lock()
{
    // One mutex for all makers, so two threads never build the same file at once; it is not
    // recursive.
    static QMutex mutex;
    return mutex;
}

QTemporaryDir &tempDir()
{
    // Made on first use and, as a static QTemporaryDir, removed with its contents at exit.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavrel-media-XXXXXX"));
    return dir;
}

bool runFfmpeg(const QStringList &args)
{
    QProcess ffmpeg;
    QStringList all{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                    QStringLiteral("-y")};
    all += args;
    ffmpeg.start(QStringLiteral("ffmpeg"), all);
    // A run over two minutes counts as failed, as does a crash or a nonzero exit code.
    if (!ffmpeg.waitForFinished(120000))
        return false;
    return ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

bool writeSubtitles(const QString &path, const QString &word)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray text;
    for (int i = 0; i < 30; ++i) {
        // Cue i runs from 2i s to 2i+1.5 s: the first cue is 00:00:00,000 --> 00:00:01,500 "Hello
        // 1", and the thirtieth ends at 59.5 s, inside the 60 s clip.
        const int from = i * 2, to = i * 2 + 1;
        text += QStringLiteral("%1\n00:00:%2,000 --> 00:00:%3,500\n%4 %5\n\n")
                    .arg(i + 1)
                    .arg(from, 2, 10, QLatin1Char('0'))
                    .arg(to, 2, 10, QLatin1Char('0'))
                    .arg(word)
                    .arg(i + 1)
                    .toUtf8();
    }
    // A short write counts as failure.
    return file.write(text) == text.size();
}

// Video and audio sources shared by every fixture: a moving test picture and two tones.
QStringList sources(int seconds)
{
    // The inputs are numbered 0 for video and 1 and 2 for the tones; callers' -map indices and the
    // subtitle inputs at 3 and 4 depend on this order.
    const QString length = QString::number(seconds);
    return {QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("testsrc2=size=160x120:rate=25:duration=") + length,
            QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=48000:duration=") + length,
            QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("sine=frequency=660:sample_rate=48000:duration=") + length};
}

QStringList videoCodec()
{
    // -g 25 at 25 fps puts a keyframe every second.
    return {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),  QStringLiteral("ultrafast"),
            QStringLiteral("-g"),   QStringLiteral("25"),      QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
            QStringLiteral("-c:a"), QStringLiteral("aac"),     QStringLiteral("-b:a"),     QStringLiteral("64k")};
}

QString multiTrack(const QString &name, const QString &subtitleCodec)
{
    const QString dir = folder();
    const QString path = dir + QLatin1Char('/') + name;
    if (QFileInfo::exists(path))
        return path;
    // Both subtitle files are rewritten for each container, under the same lock.
    const QString en = dir + QStringLiteral("/subs-en.srt"), fr = dir + QStringLiteral("/subs-fr.srt");
    if (!writeSubtitles(en, QStringLiteral("Hello")) || !writeSubtitles(fr, QStringLiteral("Bonjour")))
        return {};
    QStringList args = sources(60);
    args += {QStringLiteral("-i"), en, QStringLiteral("-i"), fr};
    args += {QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
             QStringLiteral("-map"), QStringLiteral("2:a"), QStringLiteral("-map"), QStringLiteral("3:s"),
             QStringLiteral("-map"), QStringLiteral("4:s")};
    args += videoCodec();
    args += {QStringLiteral("-c:s"),
             subtitleCodec,
             QStringLiteral("-metadata:s:a:0"),
             QStringLiteral("language=eng"),
             QStringLiteral("-metadata:s:a:1"),
             QStringLiteral("language=fra"),
             QStringLiteral("-metadata:s:s:0"),
             QStringLiteral("language=eng"),
             QStringLiteral("-metadata:s:s:1"),
             QStringLiteral("language=fra"),
             path + QStringLiteral(".part")};
    // The .part name gives ffmpeg no container to infer, so -f and the format go just before the
    // output path: the list ends "-f", "matroska", then path.part.
    args.insert(args.size() - 1, QStringLiteral("-f"));
    args.insert(args.size() - 1,
                name.endsWith(QLatin1String(".mkv")) ? QStringLiteral("matroska") : QStringLiteral("mp4"));
    if (!runFfmpeg(args) || !QFile::rename(path + QStringLiteral(".part"), path))
        return {};
    return path;
}

} // namespace

QString folder()
{
    return tempDir().path();
}

QString multiTrackMkv()
{
    QMutexLocker locker(&lock());
    return multiTrack(QStringLiteral("multi.mkv"), QStringLiteral("srt"));
}

QString multiTrackMp4()
{
    QMutexLocker locker(&lock());
    return multiTrack(QStringLiteral("multi.mp4"), QStringLiteral("mov_text"));
}

QString mpegTs()
{
    QMutexLocker locker(&lock());
    const QString path = folder() + QStringLiteral("/live.ts");
    if (QFileInfo::exists(path))
        return path;
    QStringList args = sources(60);
    // Only the first tone is mapped, so the stream has one audio track.
    args += {QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a")};
    args += videoCodec();
    args += {QStringLiteral("-f"), QStringLiteral("mpegts"), path + QStringLiteral(".part")};
    if (!runFfmpeg(args) || !QFile::rename(path + QStringLiteral(".part"), path))
        return {};
    return path;
}

QString hlsFolder()
{
    // mpegTs takes the lock itself, so it runs before this function locks; taking the
    // non-recursive mutex twice would block.
    const QString ts = mpegTs();
    if (ts.isEmpty())
        return {};
    QMutexLocker locker(&lock());
    const QString dir = folder() + QStringLiteral("/hls");
    // index.m3u8 marks a finished folder; ffmpeg writes it straight there, without a .part name.
    if (QFileInfo::exists(dir + QStringLiteral("/index.m3u8")))
        return dir;
    QDir().mkpath(dir);
    // A list size of 0 keeps every segment in the playlist; seg%03d names them seg000.ts,
    // seg001.ts and on.
    const QStringList args{QStringLiteral("-i"),
                           ts,
                           QStringLiteral("-c"),
                           QStringLiteral("copy"),
                           QStringLiteral("-f"),
                           QStringLiteral("hls"),
                           QStringLiteral("-hls_time"),
                           QStringLiteral("2"),
                           QStringLiteral("-hls_list_size"),
                           QStringLiteral("0"),
                           QStringLiteral("-hls_playlist_type"),
                           QStringLiteral("vod"),
                           QStringLiteral("-hls_segment_filename"),
                           dir + QStringLiteral("/seg%03d.ts"),
                           dir + QStringLiteral("/index.m3u8")};
    if (!runFfmpeg(args))
        return {};
    return dir;
}

QString corruptFile()
{
    QMutexLocker locker(&lock());
    const QString path = folder() + QStringLiteral("/corrupt.mp4");
    if (QFileInfo::exists(path))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // A fixed seed gives the same 256 KiB of bytes on every run.
    QRandomGenerator generator(20240611);
    QByteArray bytes(256 * 1024, Qt::Uninitialized);
    for (char &c : bytes)
        c = static_cast<char>(generator.bounded(256));
    file.write(bytes);
    return path;
}

QString longClip(int seconds)
{
    QMutexLocker locker(&lock());
    // The length is in the name, so clips of several lengths live side by side: longClip(6000) is
    // long-6000.mp4.
    const QString path = folder() + QStringLiteral("/long-%1.mp4").arg(seconds);
    if (QFileInfo::exists(path))
        return path;
    // At 2 fps, -g 20 gives a keyframe every 10 s; +faststart puts the index at the front of the
    // file.
    const QStringList args{
        QStringLiteral("-f"),          QStringLiteral("lavfi"),
        QStringLiteral("-i"),          QStringLiteral("testsrc2=size=64x48:rate=2:duration=%1").arg(seconds),
        QStringLiteral("-c:v"),        QStringLiteral("libx264"),
        QStringLiteral("-preset"),     QStringLiteral("ultrafast"),
        QStringLiteral("-g"),          QStringLiteral("20"),
        QStringLiteral("-pix_fmt"),    QStringLiteral("yuv420p"),
        QStringLiteral("-movflags"),   QStringLiteral("+faststart"),
        QStringLiteral("-f"),          QStringLiteral("mp4"),
        path + QStringLiteral(".part")};
    if (!runFfmpeg(args) || !QFile::rename(path + QStringLiteral(".part"), path))
        return {};
    return path;
}

} // namespace MediaFixtures
