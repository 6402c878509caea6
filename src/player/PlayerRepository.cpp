/*
 * Builds the addresses that streams are opened from and turns stored settings into values the
 * player uses. The account's server, user name and password are read through the account pointer
 * at each call, so a URL always follows the account selected at that moment. The settings store
 * may be absent, and then every getter returns a fixed default and the setter does nothing. The
 * volume and seek helpers are static: each one reads the player's current state and makes a single
 * call on the player.
 */
#include "player/PlayerRepository.h"

#include "core/AppValues.h"
#include "models/ProgramModel.h"
#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>

namespace {

// Seconds moved by one seek, backwards or forwards.
constexpr double kSeekStep = 30;
// Added to or taken from the player's current volume value; no limit is applied here, so 5 - 10
// passes -5 on to setVolume.
constexpr double kVolumeStep = 10;

// User names and passwords are the user's own text: encoded so that a "/", "&", "+" or "#" in
// them stays part of the value instead of changing the URL.
QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Whole-number text with surrounding spaces allowed, e.g. " 90 " gives 90; empty or non-numeric
// text gives no value.
std::optional<qint64> seconds(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

PlayerRepository::PlayerRepository(std::shared_ptr<UtilRepository> util, std::shared_ptr<Settings> settings,
                                   const AppValues *values)
    : m_util(std::move(util)), m_settings(std::move(settings)), m_values(values)
{
}

// For "live" the extension argument is ignored and the suffix comes from the stored format only.
// Example: kind "movie", id "12", extension "mkv" gives server/movie/user/password/12.mkv.
QString PlayerRepository::getPlayUrl(const QString &kind, const QString &id, const QString &extension) const
{
    const AppValues &values = *m_values;
    QString suffix = extension;
    if (kind == QLatin1String("live"))
        suffix = m_settings && m_settings->streamFormat() == Settings::StreamFormat::Hls ? QStringLiteral("m3u8")
                                                                                         : QStringLiteral("ts");
    return values.xtreamServer + QLatin1Char('/') + kind + QLatin1Char('/') + encoded(values.xtreamUsername) +
           QLatin1Char('/') + encoded(values.xtreamPassword) + QLatin1Char('/') + encoded(id) + QLatin1Char('.') +
           suffix;
}

// Both timestamps must parse, or the result is empty. The start is formatted in this machine's
// local time zone.
QString PlayerRepository::getProgramPlayUrl(const QString &streamId, const ProgramModel &program) const
{
    const auto start = seconds(program.startTimestamp);
    const auto stop = seconds(program.stopTimestamp);
    if (!start || !stop)
        return {};
    const AppValues &values = *m_values;
    const QString startText =
        QDateTime::fromSecsSinceEpoch(*start).toLocalTime().toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
    // Integer division truncates toward zero, as the server expects whole minutes.
    const qint64 minutes = (*stop - *start) / 60;
    return values.xtreamServer + QStringLiteral("/streaming/timeshift.php?username=") + encoded(values.xtreamUsername) +
           QStringLiteral("&password=") + encoded(values.xtreamPassword) + QStringLiteral("&stream=") +
           encoded(streamId) + QStringLiteral("&start=") + startText + QStringLiteral("&duration=") +
           QString::number(minutes);
}

void PlayerRepository::volumDown(VideoPlayer &player)
{
    player.setVolume(player.state().volume - kVolumeStep);
}

void PlayerRepository::volumUp(VideoPlayer &player)
{
    player.setVolume(player.state().volume + kVolumeStep);
}

// From 75 s this goes to 45 s; from 20 s it goes to 0 rather than -10.
void PlayerRepository::seekPreview(VideoPlayer &player)
{
    const double position = player.state().position;
    player.seek(position < kSeekStep ? 0 : position - kSeekStep);
}

void PlayerRepository::seekForward(VideoPlayer &player)
{
    const PlayerState &state = player.state();
    // A live stream reports no length: "the end" would be the start of what is buffered.
    if (state.duration <= 0)
        return;
    // With a duration of 100 and a position of 80, only 20 s remain, so the seek goes to 100.
    if (state.duration - state.position >= kSeekStep)
        player.seek(state.position + kSeekStep);
    else
        player.seek(state.duration);
}

// The stored colour is an integer read as ARGB through fromRgba.
QColor PlayerRepository::getSubtitleColor(bool background) const
{
    if (!m_settings)
        return background ? QColor::fromRgba(0xDD000000u) : QColor::fromRgba(0xFFFFFFFFu);
    return QColor::fromRgba(background ? m_settings->subtitleBackground() : m_settings->subtitleColor());
}

double PlayerRepository::getSubtitleSize() const
{
    return m_settings ? m_settings->subtitleSize() : 40.0;
}

// Subtitles count as enabled when there is no store.
bool PlayerRepository::getSubtitleEnabled() const
{
    return !m_settings || m_settings->subtitleEnabled();
}

int PlayerRepository::getPicturePostion() const
{
    return m_settings ? m_settings->pipCorner() : 0;
}

void PlayerRepository::setPicturePostion(int corner)
{
    if (m_settings)
        m_settings->setPipCorner(corner);
}

double PlayerRepository::getPictureSize() const
{
    return m_settings ? m_settings->pipSize() : 400.0;
}

// Built from the single getters, so their defaults apply here too.
SubtitleStyle PlayerRepository::getSubtitleStyle() const
{
    SubtitleStyle style;
    style.enabled = getSubtitleEnabled();
    style.size = getSubtitleSize();
    style.color = getSubtitleColor(false);
    style.background = getSubtitleColor(true);
    return style;
}
