#pragma once

#include "models/ProgramModel.h"
#include "player/VideoPlayer.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class ImageCache;
class CatchUpDayModel;
class CatchUpProgramModel;
class ContentBloc;
class ContentRepository;
class LoadingWidget;
class PlaybackService;
class QListView;
class QPropertyAnimation;
class Settings;
struct AppValues;
struct ChannelModel;
struct ContentState;

// The guide of one channel by day, for playing past programmes from the provider's archive. Days
// on the left (local dates of the guide; today first selected when the guide has it), the day's
// programmes and the one on air now on the right. A programme with an archive opens a
// full-window catch-up player on a page of its own; the day's list and the choice live in the
// content controller, where that player reads them.
class CatchUpScreen final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        std::shared_ptr<ContentBloc> content;
        std::shared_ptr<ContentRepository> catalogue; // the guide
        std::shared_ptr<PlaybackService> playback;    // makes the catch-up page's own player
        std::shared_ptr<Settings> settings;           // the guide's clock format
        const AppValues *values = nullptr;            // the selected account's kind; null reads as Xtream
        // Now, in local time: which day is today and which programme is on air. Null: the
        // system clock.
        std::function<QDateTime()> now;
        // Posters, logos and stills; none without.
        ImageCache *images = nullptr;
        // The page that plays the chosen programme of the channel (the controller's selected
        // one) and removes itself on back; null: programmes do not open.
        std::function<QWidget *(std::shared_ptr<ChannelModel> channel)> makePlayerPage;
    };

    static constexpr int kFocusDelayMs = 50;
    static constexpr int kOpenDelayMs = 50;
    static constexpr int kScrollMs = 300;

    CatchUpScreen(std::shared_ptr<ChannelModel> channel, Services services, QWidget *parent = nullptr);
    ~CatchUpScreen() override;

    void handleKeyboard(int key);
    void selectDay(int index);
    void selectProgram(int index);
    void onClickProgram(int index);
    void goBack();
    // Opens the programme starting at `start` (Unix seconds) once the guide is in (the guide grid
    // chose it).
    void openWhenLoaded(qint64 start);

    // The local "yyyy-MM-dd" dates of the programmes' starts, each once, in guide order.
    static QStringList guideDays(const QList<std::shared_ptr<ProgramModel>> &programs);
    // The programmes starting on the day, and any on air at `now` (Unix seconds), in guide order.
    static QList<std::shared_ptr<ProgramModel>> dayPrograms(const QList<std::shared_ptr<ProgramModel>> &programs,
                                                            const QString &day, qint64 now);

    bool isLoaded() const { return m_loaded; }
    bool isDaysFocused() const { return m_daysFocused; }
    bool canOpen() const { return m_canOpen; }
    int selectedDay() const { return m_selectedDay; }
    int selectedProgram() const { return m_selectedProgram; }
    const QStringList &days() const { return m_days; }
    const QList<std::shared_ptr<ProgramModel>> &shownPrograms() const { return m_dayPrograms; }
    QListView *dayList() const { return m_dayList; }
    QListView *programList() const { return m_programList; }
    // The open player page's view; null when none is open.
    // The programme page opened last, while it is open.
    QWidget *openPlayer() const { return m_openPlayer; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDateTime now() const;
    QCoro::Task<> load();
    void onState(const ContentState &state);
    void showDay(int index);
    void openProgram(int index);
    // Asks whether a programme still to come is recorded at its time.
    void offerRecording(const std::shared_ptr<ProgramModel> &program);
    void focusRow(QListView *list, int row);
    QWidget *buildDays();
    QWidget *buildPrograms();

    std::shared_ptr<ChannelModel> m_channel;
    Services m_services;
    QStringList m_days;
    QList<std::shared_ptr<ProgramModel>> m_allPrograms;
    QList<std::shared_ptr<ProgramModel>> m_dayPrograms;
    std::shared_ptr<ProgramModel> m_currentProgram;
    int m_selectedDay = 0;
    int m_selectedProgram = -1;
    bool m_daysFocused = true;
    bool m_loaded = false;
    bool m_canOpen = true;
    bool m_left = false;
    CatchUpDayModel *m_dayModel = nullptr;
    CatchUpProgramModel *m_programModel = nullptr;
    QListView *m_dayList = nullptr;
    QListView *m_programList = nullptr;
    LoadingWidget *m_loading = nullptr;
    QPropertyAnimation *m_programScroll = nullptr;
    QPointer<QWidget> m_openPlayer;
    qint64 m_openAtStart = -1;
};
