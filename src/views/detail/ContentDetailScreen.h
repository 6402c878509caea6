#pragma once

#include "models/CastModel.h"
#include "models/ContentModel.h"
#include "models/ContentsType.h"

#include <QCoroTask>
#include <QImage>
#include <QJsonObject>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

struct AppValues;
class ImageCache;
class BackRow;
class CastItemDelegate;
class CastListModel;
class ContentBloc;
class ContentRepository;
class EpisodsBloc;
class HorizontalRow;
class LikeStarBtn;
class LoadingWidget;
class NormalBtn;
class PosterCard;
class QLabel;
class RatingView;

// The page of one movie or series between the catalogue and playback: the cover behind a veil,
// the poster, title, release date, rating, date added and plot, the watch, trailer and favourite
// actions, and for a movie its cast, from which a cast member's other movies open.
class ContentDetailScreen final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        // The installation's identity and the selected account (the root's, for the whole run);
        // null reads as empty.
        const AppValues *values = nullptr;
        std::shared_ptr<ContentRepository> catalogue;
        std::shared_ptr<ContentBloc> content;
        std::shared_ptr<EpisodsBloc> episods;
        // The screens this page opens; a null hook or a null answer opens nothing.
        std::function<QWidget *(ContentsType kind, const std::shared_ptr<ContentModel> &item)> makePlayer;
        std::function<QWidget *(const std::shared_ptr<ContentModel> &item)> makeSeasons;
        std::function<QWidget *(const QString &personId)> makeCastMovies;
        // Opens a web page; null uses the system browser.
        std::function<bool(const QString &url)> openBrowser;
        // Posters, logos and stills; none without.
        ImageCache *images = nullptr;
    };

    static constexpr const char *kWatchPage = "https://www.youtube.com/watch";
    // The buttons row, left to right; Trailer only when there is a trailer.
    enum class Button { Watch, Trailer, Like };

    ContentDetailScreen(ContentsType kind, std::shared_ptr<ContentModel> content, Services services,
                        QWidget *parent = nullptr);
    ~ContentDetailScreen() override;

    void goToNext();
    void onClickCast(int index);
    void selectCast(int index, bool willScroll = false);
    void onLike();
    void openYoutubeTrailer();
    void goBack();

    ContentsType contentType() const { return m_contentType; }
    const std::shared_ptr<ContentModel> &content() const { return m_content; }
    bool isMovie() const { return m_contentType == ContentsType::movie; }
    bool isLoading() const { return m_loading; }
    bool isLiked() const { return m_liked; }
    bool canNavigate() const { return m_canNavigate; }
    bool isTall() const { return m_tall; }
    bool isCastFocused() const { return m_castFocused; }
    int selectedCastIndex() const { return m_selectedCast; }
    // The button Enter presses while the keyboard is in the buttons row.
    Button keyboardButton() const { return m_button; }
    double rating() const { return m_rating; }
    QString description() const { return m_description; }
    QString trailerId() const { return m_trailerId; }
    QString coverUrl() const { return m_coverUrl; }
    QString releaseDate() const { return m_releaseDate; }
    QList<std::shared_ptr<CastModel>> cast() const;
    // The shared transition tag of the poster, the same as the item's tile in the grid.
    QString transitionTag() const;

    // The regions of the page, for tests and screenshots.
    QWidget *panel() const { return m_panel; }
    QWidget *buttonsView() const { return m_buttons; }
    QWidget *detailView() const { return m_detail; }
    RatingView *ratingView() const { return m_ratingView; }
    QWidget *castView() const { return m_castView; }
    HorizontalRow *castRow() const { return m_castRow; }
    PosterCard *cardImageView() const { return m_poster; }
    NormalBtn *watchButton() const { return m_watch; }
    NormalBtn *trailerButton() const { return m_trailer; }
    LikeStarBtn *likeButton() const { return m_like; }
    QLabel *dateAddedLabel() const { return m_added; }
    LoadingWidget *loadingView() const { return m_spinner; }
    BackRow *backRow() const { return m_back; }
    const QImage &coverImage() const { return m_cover; }

    // Date added as shown: "dd/MM/yyyy" of the record's Unix seconds in local time, or nullopt
    // when the record holds no whole number of seconds.
    static std::optional<QString> dateAdded(const QString &added);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildPanel();
    void relayout();
    void refresh();
    void handleKeyboard(int key);
    void leaveCastRow();
    // Left/Right along the buttons row: the visible button beside the chosen one, if any.
    void moveAlongButtons(int step);
    void pressKeyboardButton();
    void showKeyboardButton();
    void open(QWidget *screen);
    void loadCover();
    QCoro::Task<> loadDetails();
    // Reads the details' info object; false when it has an unexpected shape.
    bool applyInfo(const QJsonObject &details);

    ContentsType m_contentType;
    std::shared_ptr<ContentModel> m_content;
    Services m_services;
    bool m_loading;
    bool m_liked;
    bool m_canNavigate = true;
    bool m_closing = false;
    bool m_tall = false;
    bool m_castFocused = false;
    int m_selectedCast = -1;
    Button m_button = Button::Watch;
    bool m_buttonShown = false; // outlined once the arrows moved along the row
    double m_rating;
    QString m_description;
    QString m_trailerId;
    QString m_posterUrl;
    QString m_coverUrl;
    QString m_releaseDate;
    QImage m_cover;
    QPixmap m_coverPage; // the cover as painted at the current size
    int m_coverGeneration = 0;

    BackRow *m_back;
    QWidget *m_panel;
    QWidget *m_buttons;
    NormalBtn *m_watch;
    NormalBtn *m_trailer;
    LikeStarBtn *m_like;
    QWidget *m_detail;
    QLabel *m_title;
    QLabel *m_release;
    RatingView *m_ratingView;
    QLabel *m_added;
    QLabel *m_plot;
    QWidget *m_castView;
    HorizontalRow *m_castRow;
    CastListModel *m_castModel;
    CastItemDelegate *m_castDelegate;
    PosterCard *m_poster;
    LoadingWidget *m_spinner;
};
