/*
 * Produces demo media on demand by running ffmpeg as a child process inside one cache folder, and
 * hands back absolute paths. Each producer builds a fixed file name from its arguments, takes
 * m_encodeMutex, and encodes only when that file is not there yet, so a file made once is reused
 * across calls and runs. Captions reach ffmpeg through small text files written by writeText.
 * Every clip and picture goes through encode, which writes a tmp- name and then renames it.
 * hlsSegments builds on liveClip, and prepareInBackground warms the cache on one thread that the
 * destructor stops and joins.
 */
#include "MediaCache.h"

#include "ChildProcess.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Candidate fonts in order of preference; fontFile returns the first one that exists on disk.
const char *const kFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf",
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// Breaks a caption into lines of about width characters.
QString wrap(const QString &text, int width)
{
    // Greedy word wrap, done per paragraph, so each newline in the text still starts a new line
    // and an empty paragraph stays as an empty line.
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // A word starts a new line only when the line already has text and a space plus the
            // word would pass width, so a single word longer than width stays whole. With width
            // 14, "The Long Night Returns" gives "The Long Night" (3+1+4+1+5 = 14, still fits) and
            // "Returns".
            if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                lines << line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// A stable, pleasant background colour per picture.
QString colourFor(const QString &key)
{
    static const char *const palette[] = {"0x1E3A5F", "0x5B2333", "0x2F4F4F", "0x3D2C5E", "0x7A4419",
                                          "0x1F5F4A", "0x4A4E69", "0x6B2D5C", "0x264653", "0x9C4A1A"};
    // The first byte of the MD5 of key, modulo the ten palette entries, picks the colour, so the
    // same key gives the same colour in every run.
    const QByteArray h = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5);
    return QString::fromLatin1(palette[static_cast<unsigned char>(h.at(0)) % 10]);
}

// Shorthand for turning Qt strings into the std::string arguments passed to ChildProcess::run.
std::string s(const QString &q)
{
    return q.toStdString();
}

} // namespace

// The folder is kept as an absolute path because ffmpeg runs with it as its working directory and
// every returned path is built from it; mkpath creates it, with any parents, when missing.
MediaCache::MediaCache(const QString &dir) : m_dir(QDir(dir).absolutePath())
{
    QDir().mkpath(m_dir);
}

MediaCache::~MediaCache()
{
    // The flag is only checked between steps of the background thread, so an encode already
    // running finishes before join returns.
    m_stop = true;
    if (m_prepare.joinable())
        m_prepare.join();
}

std::string MediaCache::fontFile() const
{
    // Walks the list in order; an empty string comes back when none of the fonts exists.
    for (const char *f : kFonts) {
        if (QFileInfo::exists(QString::fromLatin1(f)))
            return f;
    }
    return {};
}

void MediaCache::writeText(const QString &name, const QString &text) const
{
    QFile f(m_dir + QLatin1Char('/') + name);
    // When the file cannot be opened nothing is written and no error is reported.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}

// Runs ffmpeg in the cache folder writing to a temporary name, then renames it to target,
// so a half-written file is never served.
bool MediaCache::encode(const QString &target, const std::vector<std::string> &args)
{
    // An existing target counts as done without running ffmpeg. The tmp- prefix goes in front so
    // the extension, which the image2 output uses to choose its format, stays at the end of the
    // name.
    const QString finalPath = m_dir + QLatin1Char('/') + target;
    if (QFileInfo::exists(finalPath))
        return true;
    const QString temp = QStringLiteral("tmp-") + target;
    // -y lets ffmpeg overwrite a tmp- file left by an earlier failed or interrupted run; the
    // output name is appended last, after the caller's arguments, and is relative because ffmpeg
    // runs in m_dir.
    std::vector<std::string> all = {"-y", "-hide_banner", "-loglevel", "error", "-nostdin"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(s(temp));
    if (!ChildProcess::run("ffmpeg", all, s(m_dir))) {
        // A failed run deletes its partial output, so only finished files ever carry the target
        // name.
        QFile::remove(m_dir + QLatin1Char('/') + temp);
        return false;
    }
    return QFile::rename(m_dir + QLatin1Char('/') + temp, finalPath);
}

std::optional<QString> MediaCache::liveClip(int channelId, const QString &caption)
{
    // One clip per channel id, e.g. channel 7 is cached as live-7.ts.
    const QString name = QStringLiteral("live-%1.ts").arg(channelId);
    // One lock shared by all producers: only one encode runs at a time, and two callers asking for
    // the same missing file cannot both encode it.
    std::lock_guard lock(m_encodeMutex);
    if (!QFileInfo::exists(m_dir + QLatin1Char('/') + name)) {
        const QString captionFile = QStringLiteral("caption-live-%1.txt").arg(channelId);
        // The caption goes through a text file wrapped at 24 characters, so its characters need no
        // escaping inside the filter string; this caption file is left in place after the encode.
        writeText(captionFile, wrap(caption, 24));
        const std::string font = fontFile();
        // The first drawtext centres the caption in a translucent box; the second prints LIVE and
        // the running clock at the bottom left, the backslash keeping the colon in %{pts:hms} from
        // ending the option.
        const std::string filter =
            "drawtext=fontfile=" + font + ":textfile=" + s(captionFile) +
            ":fontsize=44:fontcolor=white:box=1:boxcolor=black@0.55:boxborderw=14:x=(w-text_w)/2:y=(h-text_h)/2"
            ",drawtext=fontfile=" + font + ":text='LIVE  %{pts\\:hms}':fontsize=22:fontcolor=white:x=18:y=h-38";
        // The tone follows the channel: 300 + (channelId % 12) * 40 Hz, so channel 7 gets 580 Hz
        // and channel 13 gets 340 Hz. A keyframe every 25 frames, one second at 25 fps, with
        // scene-cut keyframes off, gives the copy-only HLS cut in hlsSegments steady keyframes to
        // cut at.
        const bool ok = encode(name, {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=10",
                                      "-f", "lavfi", "-i", "sine=frequency=" + std::to_string(300 + channelId % 12 * 40) +
                                                              ":sample_rate=48000:duration=10",
                                      "-vf", filter, "-threads", "1", "-c:v", "libx264", "-preset", "veryfast",
                                      "-g", "25", "-keyint_min", "25", "-sc_threshold", "0", "-pix_fmt", "yuv420p",
                                      "-b:v", "500k", "-c:a", "aac", "-b:a", "96k", "-ac", "2", "-f", "mpegts"});
        if (!ok)
            return std::nullopt;
    }
    return m_dir + QLatin1Char('/') + name;
}

std::optional<QString> MediaCache::rateClip(int kbps)
{
    const QString name = QStringLiteral("rate-%1k.ts").arg(kbps);
    std::lock_guard lock(m_encodeMutex);
    // kbps 800 gives the name rate-800k.ts and the rate string 800k; there is no existence check
    // here because encode already skips an existing target.
    const std::string rate = std::to_string(kbps) + "k";
    // The stream clock is drawn into the picture; filler data holds the rate up on a simple
    // picture, as a broadcaster's constant-rate encoder does.
    const bool ok = encode(name, {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=10", "-f", "lavfi",
                                  "-i", "sine=frequency=440:sample_rate=48000:duration=10", "-vf",
                                  "drawtext=fontfile=" + fontFile() +
                                      ":text='%{pts\\:hms}':fontsize=40:fontcolor=white:x=20:y=20",
                                  "-threads", "1", "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-b:v", rate,
                                  "-minrate", rate, "-maxrate", rate, "-bufsize", rate, "-x264-params", "nal-hrd=cbr",
                                  "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "96k", "-ac", "2", "-f", "mpegts"});
    if (!ok)
        return std::nullopt;
    return m_dir + QLatin1Char('/') + name;
}

std::optional<int> MediaCache::hlsSegments(int channelId, const QString &caption)
{
    // The clip is made first and before taking m_encodeMutex below, because liveClip locks the
    // same non-recursive mutex itself and releases it on return.
    const auto clip = liveClip(channelId, caption);
    if (!clip)
        return std::nullopt;
    const QString index = QStringLiteral("hls-%1.m3u8").arg(channelId);
    std::lock_guard lock(m_encodeMutex);
    const QString indexPath = m_dir + QLatin1Char('/') + index;
    if (!QFileInfo::exists(indexPath)) {
        // The clip is copied, not re-encoded, into about two-second segments named
        // hls-<id>-<n>.ts; -hls_list_size 0 keeps every segment in the index. Only the index goes
        // through a tmp- name and a rename; segment files are written directly.
        const std::vector<std::string> args = {
            "-y", "-hide_banner", "-loglevel", "error", "-nostdin", "-i", s(QFileInfo(*clip).fileName()),
            "-c", "copy", "-f", "hls", "-hls_time", "2", "-hls_list_size", "0", "-hls_segment_filename",
            "hls-" + std::to_string(channelId) + "-%d.ts", "tmp-" + s(index)};
        if (!ChildProcess::run("ffmpeg", args, s(m_dir)) ||
            !QFile::rename(m_dir + QStringLiteral("/tmp-") + index, indexPath))
            return std::nullopt;
    }
    QFile f(indexPath);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The segment count is the number of #EXTINF entries in the index; an index with none counts
    // as a failure.
    const int count = static_cast<int>(f.readAll().count("#EXTINF"));
    if (count == 0)
        return std::nullopt;
    return count;
}

QString MediaCache::hlsSegmentPath(int channelId, int index) const
{
    // Only builds the name the HLS cut used, e.g. channel 3, index 2 gives hls-3-2.ts; it does not
    // check that the file exists.
    return m_dir + QStringLiteral("/hls-%1-%2.ts").arg(channelId).arg(index);
}

std::optional<QString> MediaCache::vodFile(const QString &kind, const QString &container)
{
    // Anything other than "episode" makes the movie and anything other than "mp4" makes Matroska,
    // so four files are possible; kind itself is still used in the caption file name.
    const bool episode = kind == QLatin1String("episode");
    const bool mp4 = container == QLatin1String("mp4");
    const QString name = QStringLiteral("%1.%2").arg(episode ? "episode" : "movie", mp4 ? "mp4" : "mkv");
    std::lock_guard lock(m_encodeMutex);
    if (!QFileInfo::exists(m_dir + QLatin1Char('/') + name)) {
        const QString caption = episode ? QStringLiteral("Tavrel demo episode") : QStringLiteral("Tavrel demo feature");
        writeText(QStringLiteral("caption-%1.txt").arg(kind), caption);
        // Two subtitle languages, one cue every five seconds.
        QString en, fr;
        // Twelve cues, the i-th from i*5 to i*5+4 seconds, cover the 60-second clip; i = 3 gives
        // 00:00:15,000 --> 00:00:19,000. Both subtitle files are shared by every VOD file and
        // rewritten whenever a missing one is encoded.
        for (int i = 0; i < 12; ++i) {
            const auto stamp = [](int sec) { return QStringLiteral("00:00:%1,000").arg(sec, 2, 10, QLatin1Char('0')); };
            const QString times = stamp(i * 5) + QStringLiteral(" --> ") + stamp(i * 5 + 4);
            en += QStringLiteral("%1\n%2\nEnglish subtitle, line %1\n\n").arg(i + 1).arg(times);
            fr += QStringLiteral("%1\n%2\nSous-titre fran\u00e7ais, ligne %1\n\n").arg(i + 1).arg(times);
        }
        writeText(QStringLiteral("subs-en.srt"), en);
        writeText(QStringLiteral("subs-fr.srt"), fr);
        const std::string font = fontFile();
        const std::string filter =
            "drawtext=fontfile=" + font + ":textfile=caption-" + s(kind) +
            ".txt:fontsize=40:fontcolor=white:box=1:boxcolor=black@0.55:boxborderw=12:x=(w-text_w)/2:y=h/3"
            ",drawtext=fontfile=" + font + ":text='%{pts\\:hms}':fontsize=28:fontcolor=white:x=(w-text_w)/2:y=h/3+70";
        // Inputs are 0 picture, 1 and 2 the two tones, 3 and 4 the subtitle files. The -map order
        // fixes output audio 0/1 and subtitles 0/1, which the language and title metadata address
        // by index. MP4 stores subtitles as mov_text, Matroska keeps SRT. The episode uses testsrc
        // and the movie testsrc2.
        const bool ok = encode(
            name, {"-f", "lavfi", "-i", episode ? "testsrc=size=640x360:rate=25:duration=60"
                                                 : "testsrc2=size=640x360:rate=25:duration=60",
                   "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=60",
                   "-f", "lavfi", "-i", "sine=frequency=660:sample_rate=48000:duration=60",
                   "-i", "subs-en.srt", "-i", "subs-fr.srt",
                   "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s", "-map", "4:s",
                   "-vf", filter, "-threads", "1", "-c:v", "libx264", "-preset", "veryfast", "-crf", "30",
                   "-g", "50", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "64k", "-ac", "2",
                   "-c:s", mp4 ? "mov_text" : "srt",
                   "-metadata:s:a:0", "language=eng", "-metadata:s:a:0", "title=English",
                   "-metadata:s:a:1", "language=fre", "-metadata:s:a:1", "title=Fran\u00e7ais",
                   "-metadata:s:s:0", "language=eng", "-metadata:s:s:0", "title=English",
                   "-metadata:s:s:1", "language=fre", "-metadata:s:s:1", "title=Fran\u00e7ais",
                   "-f", mp4 ? "mp4" : "matroska"});
        if (!ok)
            return std::nullopt;
    }
    return m_dir + QLatin1Char('/') + name;
}

std::optional<QString> MediaCache::archiveClip()
{
    const QString name = QStringLiteral("archive.ts");
    std::lock_guard lock(m_encodeMutex);
    if (!QFileInfo::exists(m_dir + QLatin1Char('/') + name)) {
        // A 30-second colour-bar clip with a centred caption and a running clock, built like the
        // live clip but shared by every channel.
        writeText(QStringLiteral("caption-archive.txt"), QStringLiteral("Catch-up recording"));
        const std::string font = fontFile();
        const std::string filter =
            "drawtext=fontfile=" + font + ":textfile=caption-archive.txt"
            ":fontsize=40:fontcolor=white:box=1:boxcolor=black@0.55:boxborderw=12:x=(w-text_w)/2:y=(h-text_h)/2"
            ",drawtext=fontfile=" + font + ":text='%{pts\\:hms}':fontsize=24:fontcolor=white:x=18:y=h-38";
        const bool ok = encode(name, {"-f", "lavfi", "-i", "smptehdbars=size=640x360:rate=25:duration=30",
                                      "-f", "lavfi", "-i", "sine=frequency=520:sample_rate=48000:duration=30",
                                      "-vf", filter, "-threads", "1", "-c:v", "libx264", "-preset", "veryfast",
                                      "-g", "25", "-pix_fmt", "yuv420p", "-b:v", "500k", "-c:a", "aac", "-b:a",
                                      "96k", "-ac", "2", "-f", "mpegts"});
        if (!ok)
            return std::nullopt;
    }
    return m_dir + QLatin1Char('/') + name;
}

std::optional<QString> MediaCache::image(const QString &kind, int id, const QString &ext, const QString &caption)
{
    // One file per kind, id and extension, e.g. kind poster, id 12, ext jpg gives
    // img-poster-12.jpg.
    const QString name = QStringLiteral("img-%1-%2.%3").arg(kind).arg(id).arg(ext);
    std::lock_guard lock(m_encodeMutex);
    if (!QFileInfo::exists(m_dir + QLatin1Char('/') + name)) {
        // The defaults (300x450, font 30, wrap at 14) apply to every kind not named below, such as
        // poster and cover.
        QString size = QStringLiteral("300x450");
        int fontSize = 30;
        int width = 14;
        if (kind == QLatin1String("logo")) {
            size = QStringLiteral("256x256");
            fontSize = 28;
            width = 12;
        } else if (kind == QLatin1String("still")) {
            size = QStringLiteral("480x270");
        } else if (kind == QLatin1String("person")) {
            size = QStringLiteral("220x330");
            fontSize = 24;
            width = 12;
        }
        const QString captionFile = QStringLiteral("caption-img-%1-%2.txt").arg(kind).arg(id);
        writeText(captionFile, wrap(caption, width));
        const std::string filter = "drawtext=fontfile=" + fontFile() + ":textfile=" + s(captionFile) +
                                   ":fontsize=" + std::to_string(fontSize) +
                                   ":fontcolor=white:line_spacing=8:x=(w-text_w)/2:y=(h-text_h)/2";
        // A solid picture in the colour keyed on the file name, with the caption centred;
        // -frames:v 1 with -update 1 writes a single image file.
        const bool ok = encode(name, {"-f", "lavfi", "-i",
                                      s(QStringLiteral("color=c=%1:s=%2").arg(colourFor(name), size)), "-vf", filter,
                                      "-frames:v", "1", "-update", "1", "-f", "image2"});
        // This caption file is removed whether or not the encode succeeded, unlike the captions of
        // the clips.
        QFile::remove(m_dir + QLatin1Char('/') + captionFile);
        if (!ok)
            return std::nullopt;
    }
    return m_dir + QLatin1Char('/') + name;
}

void MediaCache::prepareInBackground(const QList<std::pair<int, QString>> &channels)
{
    // A started thread is only joined in the destructor, so the first call starts the work and
    // every later call returns at once.
    if (m_prepare.joinable())
        return;
    // channels is copied into the thread so the caller's list may go away. The movie in Matroska
    // comes first, then each channel's clip, then the other VOD files and the archive, with m_stop
    // checked before each step; results are ignored because a later request retries any missing
    // file.
    m_prepare = std::thread([this, channels] {
        if (!m_stop)
            vodFile(QStringLiteral("movie"), QStringLiteral("mkv"));
        for (const auto &[id, caption] : channels) {
            if (m_stop)
                return;
            liveClip(id, caption);
        }
        if (!m_stop)
            vodFile(QStringLiteral("movie"), QStringLiteral("mp4"));
        if (!m_stop)
            vodFile(QStringLiteral("episode"), QStringLiteral("mp4"));
        if (!m_stop)
            vodFile(QStringLiteral("episode"), QStringLiteral("mkv"));
        if (!m_stop)
            archiveClip();
    });
}
