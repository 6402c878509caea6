#pragma once

#include "models/ContentsType.h"
#include "player/PlaybackSession.h"
#include "player/VideoPlayer.h"
#include "views/player/PlayerServices.h"
#include "views/player/PlayerStrip.h"
#include "views/widgets/DialogOverlay.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

struct AppValues;
class ImageCache;
class ContentBloc;
class EpisodsBloc;
class PlaybackService;
class PlayerControlBar;
class Settings;
class VideoView;

// The full-window page that plays a movie, a series episode or a local video file on a player of
// its own. It offers to resume at the saved position, moves to the previous or next movie of the
// category, episode of the season or video file of the folder, and shows the episode or file
// strip on request. The playback session behind it keeps the place for continue watching.
class PlayerScreen final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        std::shared_ptr<ContentBloc> content;
        std::shared_ptr<EpisodsBloc> episods;
        std::shared_ptr<PlaybackService> playback;
        std::shared_ptr<Settings> settings; // the control bar's picture corner
        const AppValues *values = nullptr;  // the selected account's kind; null reads as Xtream
        // Posters, logos and stills; none without.
        ImageCache *images = nullptr;
    };

    // kind is movie (content.movie), episod (content.episod) or file (content.filePath).
    PlayerScreen(ContentsType kind, PlayerContent content, Services services, QWidget *parent = nullptr);
    ~PlayerScreen() override;

    ContentsType kind() const { return m_kind; }
    const PlayerContent &content() const { return m_content; }
    QString url() const { return m_url; }
    double progress() const { return m_progress; }
    bool resumeAsked() const { return m_resumeAsked; }
    bool isListShown() const { return m_list != nullptr; }
    const QStringList &files() const { return m_files; }
    VideoPlayer *player() const { return m_player; }
    PlaybackSession *session() const { return m_session; }
    VideoView *videoView() const { return m_view; }
    PlayerControlBar *controlBar() const { return m_controlBar; }
    PlayerStrip *list() const { return m_list; }
    DialogOverlay *resumeDialog() const { return m_resumeDialog; }

    // Previous (false) or next (true) item; nextIndex, when 0 or more, is the position chosen in
    // the strip (files and episodes).
    void onSkip(bool next, int nextIndex = -1);
    // Saves the position for continue watching (movies and episodes): between 5 % and 99 % it is
    // kept, from 99 % on the item leaves the list.
    void addToContinue();
    // Saves the position, leaves full screen, stops the player and closes the page.
    void leave();
    void showList();
    void hideList();

    // The video files of the file's folder (not its subfolders), by name.
    static QStringList listVideoFiles(const QString &filePath);
    // "mm:ss", or "hh:mm:ss" from one hour on.
    static QString resumeTimeText(qint64 seconds);
    // The fraction to save for a position, when it is worth saving (0.05 < fraction < 0.99).
    static std::optional<double> continueFraction(double position, double duration);

    static constexpr int kResumeDialogHeight = 270;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void init();
    void openUrl();
    void playContent();
    void onPosition(double seconds);
    void skipFile(bool next, int nextIndex);
    void skipMovie(bool next);
    void skipEpisod(bool next, int nextIndex);
    void placeList();

    ContentsType m_kind;
    PlayerContent m_content;
    Services m_services;
    QString m_url;
    double m_progress = 0;
    bool m_resumeAsked = false;
    bool m_watchResume = false; // the page opened on an item with saved progress
    bool m_waitingForView = false;
    bool m_left = false;
    QStringList m_files;
    QPointer<VideoPlayer> m_player;
    QPointer<PlaybackSession> m_session;
    VideoView *m_view = nullptr;
    PlayerControlBar *m_controlBar = nullptr;
    QPointer<PlayerStrip> m_list;
    QPointer<DialogOverlay> m_resumeDialog;
};
