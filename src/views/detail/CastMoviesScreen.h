#pragma once

#include "models/CastMovieModel.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

class ImageCache;
class BackRow;
class CastMovieItemDelegate;
class CastMovieListModel;
class ContentBloc;
class ContentRepository;
class HorizontalRow;
class LoadingWidget;
class NormalBtn;
class PosterCard;
class QLabel;
class RatingView;

// The movies a cast member played in, as TMDB lists them. They are not the playlist's, so they
// cannot be played here: "Find Movie" searches the playlist for the chosen title.
class CastMoviesScreen final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        std::shared_ptr<ContentRepository> catalogue;
        std::shared_ptr<ContentBloc> content;
        // The search screen, opened on the chosen title; null (or a null answer) opens nothing.
        std::function<QWidget *()> makeSearch;
        // Opens a web page; null uses the system browser.
        std::function<bool(const QString &url)> openBrowser;
        // Posters, logos and stills; none without.
        ImageCache *images = nullptr;
    };

    CastMoviesScreen(QString personId, Services services, QWidget *parent = nullptr);
    ~CastMoviesScreen() override;

    void selectMovie(int index, bool fromKeyboard = false);
    void findMovie();
    void openYoutubeTrailer();
    void goBack();

    QString personId() const { return m_personId; }
    bool isLoading() const { return m_loading; }
    bool canNavigate() const { return m_canNavigate; }
    bool isTall() const { return m_tall; }
    int selectedIndex() const { return m_selected; }
    std::shared_ptr<CastMovieModel> selectedMovie() const;
    QList<std::shared_ptr<CastMovieModel>> movies() const;

    QWidget *detailArea() const { return m_detailArea; }
    RatingView *ratingView() const { return m_rating; }
    NormalBtn *findButton() const { return m_find; }
    NormalBtn *trailerButton() const { return m_trailer; }
    HorizontalRow *moviesView() const { return m_row; }
    PosterCard *cardImageView() const { return m_poster; }
    LoadingWidget *loadingView() const { return m_spinner; }
    BackRow *backRow() const { return m_back; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> loadMovies();
    void handleKeyboard(int key);
    void refresh();
    void relayout();

    QString m_personId;
    Services m_services;
    bool m_loading = true;
    bool m_canNavigate = true;
    bool m_closing = false;
    bool m_tall = false;
    int m_selected = -1;

    BackRow *m_back;
    QWidget *m_detailArea;
    PosterCard *m_poster;
    QLabel *m_title;
    QLabel *m_release;
    RatingView *m_rating;
    QLabel *m_overview;
    NormalBtn *m_find;
    NormalBtn *m_trailer;
    HorizontalRow *m_row;
    CastMovieListModel *m_model;
    CastMovieItemDelegate *m_delegate;
    LoadingWidget *m_spinner;
};
