#pragma once

#include "player/SubtitleStyle.h"
#include "player/VideoPlayer.h"

#include <QColor>
#include <QString>

#include <memory>

class Settings;
struct AppValues;
class UtilRepository;
struct ProgramModel;

// The player's side of the store and the account: stream URLs of an Xtream account, volume and
// seek steps, and the stored subtitle and picture-in-picture settings.
class PlayerRepository final {
public:
    // `values`: the selected account (server, user name, password, kind of playlist), kept
    // current by the playlist session; read at each call.
    PlayerRepository(std::shared_ptr<UtilRepository> util, std::shared_ptr<Settings> settings, const AppValues *values);

    const AppValues &values() const { return *m_values; }

    // Server, kind word, user name, password, id, then the extension. Live channels end in ".ts",
    // or ".m3u8" when the stored stream format is HLS ("2").
    QString getPlayUrl(const QString &kind, const QString &id, const QString &extension) const;
    // The catch-up URL of a programme: its start in local time as "yyyy-MM-dd:HH-mm" and its
    // length in whole minutes. Empty when the programme's times are not numbers.
    QString getProgramPlayUrl(const QString &streamId, const ProgramModel &program) const;

    static void volumDown(VideoPlayer &player);
    static void volumUp(VideoPlayer &player);
    // 30 s back; under 30 s goes to the start.
    static void seekPreview(VideoPlayer &player);
    // 30 s ahead while 30 s remain, else to the end. A live stream has no end to go to.
    static void seekForward(VideoPlayer &player);

    QColor getSubtitleColor(bool background) const;
    double getSubtitleSize() const;
    bool getSubtitleEnabled() const;
    int getPicturePostion() const;
    void setPicturePostion(int corner);
    double getPictureSize() const;
    // The stored subtitle settings as a video view's style.
    SubtitleStyle getSubtitleStyle() const;

private:
    std::shared_ptr<UtilRepository> m_util;
    std::shared_ptr<Settings> m_settings;
    const AppValues *m_values;
};
