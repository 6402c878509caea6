#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ImageCache;
class EpisodListModel;
class EpisodsBloc;
class QLabel;
class QListView;
class QPropertyAnimation;
class SeasonListModel;
struct ContentModel;
struct EpisodModel;
struct EpisodsState;

// The seasons of one series on the left and the episodes of the selected season on the right.
// Seasons, episodes and both selections live in the episode controller; the screen redraws on
// each of its states. Arrows move in the active column, Left/Right/Tab switch columns, Enter or a
// click on an episode plays it, Escape or Back leaves (the first season is selected again for the
// next visit).
class SeriesSeasonScreen final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        std::shared_ptr<EpisodsBloc> episods;
        // Makes the player page for an episode; null (or a null answer) opens nothing.
        std::function<QWidget *(const std::shared_ptr<EpisodModel> &episod)> makePlayer;
        // Posters, logos and stills; none without.
        ImageCache *images = nullptr;
    };

    static constexpr int kFocusDelayMs = 50;
    static constexpr int kScrollMs = 300;

    SeriesSeasonScreen(std::shared_ptr<ContentModel> series, Services services, QWidget *parent = nullptr);
    ~SeriesSeasonScreen() override;

    void handleKeyboard(int key);
    void selectSeason(int index);
    void selectEpisod(int index);
    void onClickEpisod(int index);
    void goBack();

    bool isSeasonsActive() const { return m_seasonsActive; }
    QListView *seasonList() const { return m_seasonList; }
    QListView *episodList() const { return m_episodList; }
    SeasonListModel *seasonModel() const { return m_seasons; }
    EpisodListModel *episodModel() const { return m_episodModel; }
    bool isNavigationAllowed() const { return m_navigationAllowed; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh(const EpisodsState &state);
    int seasonIndex() const;
    void focusRow(QListView *list, int row);

    std::shared_ptr<ContentModel> m_series;
    Services m_services;
    bool m_seasonsActive = true;
    bool m_navigationAllowed = true;
    bool m_left = false;
    bool m_clampSent = false;
    // Selections sent to the controller and not yet in its state.
    std::optional<int> m_pendingSeason;
    std::optional<int> m_pendingEpisod;
    SeasonListModel *m_seasons = nullptr;
    EpisodListModel *m_episodModel = nullptr;
    QListView *m_seasonList = nullptr;
    QListView *m_episodList = nullptr;
    QWidget *m_leftPane = nullptr;
    QPropertyAnimation *m_episodScroll = nullptr;
};
