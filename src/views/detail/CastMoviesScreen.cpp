/*
 * Shows the movies one person played in as a horizontal row of cards, with a detail area above it
 * for the selected card, and lets the user search the playlist for that title or open its trailer.
 * The movies are fetched once by loadMovies. Until they arrive, refresh shows only the spinner.
 * The list model holds the movies and the selected row, and m_selected mirrors that row. Every
 * selection change goes through selectMovie, which refills the details through refresh and
 * relayout. m_canNavigate is cleared while the search screen is being opened or is on the stack,
 * and the stack's return callback sets it again; while it is clear, keys, Find Movie and back do
 * nothing.
 */
#include "views/detail/CastMoviesScreen.h"

#include "blocs/content/ContentBloc.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/util/UtilRepository.h"
#include "views/base/FocusDelay.h"
#include "views/base/ScreenKeys.h"
#include "views/base/ScreenStack.h"
#include "views/detail/CastMovieItem.h"
#include "views/detail/ContentDetailScreen.h"
#include "views/detail/PosterCard.h"
#include "views/detail/RatingView.h"
#include "views/platform/Platform.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/BackRow.h"
#include "views/widgets/HorizontalRow.h"
#include "views/widgets/LoadingWidget.h"
#include "views/widgets/NormalBtn.h"
#include "views/widgets/PageBackground.h"
#include "views/widgets/Popups.h"
#include "views/widgets/TextLine.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Milliseconds findMovie waits, after passing the title to the content bloc, before it builds and
// pushes the search screen.
constexpr int kSearchDelayMs = 50;

} // namespace

CastMoviesScreen::CastMoviesScreen(QString personId, Services services, QWidget *parent)
    : QWidget(parent), m_personId(std::move(personId)), m_services(std::move(services))
{
    setObjectName(QStringLiteral("castMoviesScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // The page background (or the cover) covers every pixel: nothing beneath is painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The back row is placed by hand in relayout, not by a layout; the same holds for the detail
    // area, the row and the spinner.
    m_back = new BackRow(this);
    connect(m_back, &BackRow::clicked, this, &CastMoviesScreen::goBack);

    m_detailArea = new QWidget(this);
    m_detailArea->setObjectName(QStringLiteral("castMovieDetail"));
    auto *row = new QHBoxLayout(m_detailArea);
    row->setContentsMargins(0, 0, 0, 0);
    // kShadow is taken off because the poster card keeps a shadow margin inside its bounds, so the
    // gap measured from the card itself is 50 px; the column's top and bottom margins of kShadow
    // line its text up with the card in the same way.
    row->setSpacing(50 - PosterCard::kShadow);
    m_poster = new PosterCard(m_services.images, m_detailArea);
    row->addWidget(m_poster, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, PosterCard::kShadow, 0, PosterCard::kShadow);
    column->setSpacing(10);
    m_title = textLine(m_detailArea, AppFonts::Style::HeadlineSmall, 26, Qt::white);
    m_release = textLine(m_detailArea, AppFonts::Style::BodyLarge, 16, AppColors::white(70));
    m_rating = new RatingView(AppColors::kPurple.lighter(170), true, AppColors::kAmber, m_detailArea);
    m_rating->setObjectName(QStringLiteral("ratingView"));
    m_overview = textLine(m_detailArea, AppFonts::Style::BodyLarge, 17, AppColors::white(87));
    m_overview->setWordWrap(true);
    m_overview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A fixed height of four lines keeps the buttons in one place: longer text is cut off, and
    // shorter text leaves the space empty.
    m_overview->setFixedHeight(4 * m_overview->fontMetrics().lineSpacing() + 2);
    column->addWidget(m_title);
    column->addWidget(m_release);
    column->addWidget(m_rating);
    column->addWidget(m_overview);
    column->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    m_find = new NormalBtn(
        dialogButtonOptions(UtilRepository::getText(QStringLiteral("find_movie"), QStringLiteral("Find Movie")), 170,
                            AppColors::kFocusRed),
        m_detailArea);
    m_find->setObjectName(QStringLiteral("findMovieButton"));
    connect(m_find, &NormalBtn::clicked, this, &CastMoviesScreen::findMovie);
    NormalBtn::Options trailer =
        dialogButtonOptions(UtilRepository::getText(QStringLiteral("trailer"), QStringLiteral("Trailer")), 150);
    trailer.icon = QStringLiteral("trailer.png");
    m_trailer = new NormalBtn(trailer, m_detailArea);
    m_trailer->setObjectName(QStringLiteral("trailerButton"));
    connect(m_trailer, &NormalBtn::clicked, this, &CastMoviesScreen::openYoutubeTrailer);
    buttons->addWidget(m_find);
    buttons->addWidget(m_trailer);
    buttons->addStretch(1);
    column->addLayout(buttons);
    row->addLayout(column, 1);

    m_row = new HorizontalRow(this);
    m_row->setObjectName(QStringLiteral("castMoviesRow"));
    m_model = new CastMovieListModel(this);
    m_delegate = new CastMovieItemDelegate(m_services.images, m_row->viewport(), m_row);
    m_row->setModel(m_model);
    m_row->setItemDelegate(m_delegate);
    // Hovering only selects a card; a click also starts the search for it.
    connect(m_row, &HorizontalRow::rowHovered, this, [this](int index) { selectMovie(index); });
    connect(m_row, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        selectMovie(index.row());
        findMovie();
    });

    m_spinner = new LoadingWidget(this);
    m_spinner->setFixedSize(LoadingWidget::kSize, LoadingWidget::kSize);
    // refresh runs before any movie is known, so only the spinner shows; loadMovies then fills the
    // row when the catalogue answers.
    refresh();
    loadMovies();
}

CastMoviesScreen::~CastMoviesScreen() = default;

std::shared_ptr<CastMovieModel> CastMoviesScreen::selectedMovie() const
{
    // QList::value gives a null pointer for -1 or any row out of range, so callers get null when
    // nothing is selected.
    return m_model->at(m_selected);
}

QList<std::shared_ptr<CastMovieModel>> CastMoviesScreen::movies() const
{
    return m_model->movies();
}

QCoro::Task<> CastMoviesScreen::loadMovies()
{
    // The QPointer turns null if the screen is destroyed while the request is awaited, which is
    // checked after the co_await.
    QPointer<CastMoviesScreen> self(this);
    // Without a catalogue, found stays empty, loading ends, and both the row and the detail area
    // stay hidden.
    const std::shared_ptr<ContentRepository> catalogue = m_services.catalogue;
    QList<std::shared_ptr<CastMovieModel>> found;
    if (catalogue)
        found = co_await catalogue->getMoviesOfCast(m_personId);
    if (!self)
        co_return;
    m_model->setMovies(std::move(found));
    m_loading = false;
    // The first movie is selected by default; an empty result leaves m_selected at -1, so only the
    // back row shows.
    if (m_model->rowCount() > 0) {
        m_selected = 0;
        m_model->setSelectedRow(0);
    }
    refresh();
}

void CastMoviesScreen::refresh()
{
    m_tall = Popups::isFullScreen(this);
    const auto movie = selectedMovie();
    m_spinner->setVisible(m_loading);
    // With no movie selected, the labels keep their old text but the whole area is hidden.
    m_detailArea->setVisible(!m_loading && movie);
    m_row->setVisible(!m_loading && m_model->rowCount() > 0);
    if (movie) {
        m_poster->setUrl(movie->posterImage);
        m_title->setText(movie->title);
        m_release->setText(movie->releaseDate);
        m_release->setVisible(!movie->releaseDate.isEmpty());
        m_rating->setValue(RatingView::fromTenScale(movie->voteAverage));
        m_overview->setText(movie->overview);
        // The trailer button appears only for a movie with a video key, since openYoutubeTrailer
        // builds its link from that key.
        m_trailer->setVisible(!movie->key.isEmpty());
    }
    relayout();
}

// Worked example, not full screen, width 1280: the poster is 200x300 at top 80, and the detail
// area spans x from 80-kShadow to 1200 with height 300+2*kShadow. The row starts at 80+300+20=400
// and is cellSize().height() = 210+20 = 230 tall.
void CastMoviesScreen::relayout()
{
    m_tall = Popups::isFullScreen(this);
    m_back->adjustSize();
    m_back->move(20, 30);
    const QSize poster = m_tall ? QSize(270, 400) : QSize(200, 300);
    m_poster->setCardSize(poster);
    const int top = m_tall ? 110 : 80;
    const int areaHeight = poster.height() + 2 * PosterCard::kShadow;
    m_detailArea->setGeometry(80 - PosterCard::kShadow, top - PosterCard::kShadow,
                              std::max(0, width() - 80 - 80 + PosterCard::kShadow), areaHeight);
    // setTall must come before cellSize() is read, because the cell height follows the tall flag.
    m_delegate->setTall(m_tall);
    const int rowTop = top + poster.height() + (m_tall ? 50 : 20);
    m_row->setGeometry(40, rowTop, std::max(0, width() - 80), m_delegate->cellSize().height());
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void CastMoviesScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void CastMoviesScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, PageBackground::pixmap(size(), 70, devicePixelRatioF()));
}

// Indices out of range are ignored, so key presses at either end of the row cannot select past it.
void CastMoviesScreen::selectMovie(int index, bool fromKeyboard)
{
    if (index < 0 || index >= m_model->rowCount())
        return;
    m_selected = index;
    m_model->setSelectedRow(index);
    refresh();
    if (fromKeyboard)
        m_row->keepInView(index);
    QPointer<CastMoviesScreen> self(this);
    // Focus is moved later and only if this row is still the selected one, so quick moves across
    // the row focus just the last card.
    QTimer::singleShot(kFocusDelayMs, this, [self, index] {
        if (!self || self->m_selected != index)
            return;
        self->m_row->setCurrentIndex(self->m_model->index(index));
        self->m_row->setFocus(Qt::OtherFocusReason);
    });
}

// Clearing m_canNavigate keeps a second press from pushing a second search screen before the first
// one is shown.
void CastMoviesScreen::findMovie()
{
    const auto movie = selectedMovie();
    if (!m_canNavigate || !movie)
        return;
    m_canNavigate = false;
    if (m_services.content)
        m_services.content->searchTitle(false, movie->title);
    // The search screen reads the new text when it opens.
    QPointer<CastMoviesScreen> self(this);
    QTimer::singleShot(kSearchDelayMs, this, [self] {
        if (!self)
            return;
        QWidget *screen = self->m_services.makeSearch ? self->m_services.makeSearch() : nullptr;
        ScreenStack *stack = ScreenStack::of(self);
        // With no factory, a null screen, or no stack, nothing opens and navigation is allowed
        // again.
        if (!screen || !stack) {
            delete screen;
            self->m_canNavigate = true;
            return;
        }
        stack->push(screen, [self](const QVariant &) {
            if (!self)
                return;
            self->m_canNavigate = true;
            // Selecting the same row again refreshes the details and gives focus back to the row
            // after the search screen is closed.
            self->selectMovie(self->m_selected);
        });
    });
}

void CastMoviesScreen::openYoutubeTrailer()
{
    const auto movie = selectedMovie();
    if (!movie)
        return;
    // Example: the key "a b" gives kWatchPage + "?v=a%20b".
    const QString url = QLatin1String(ContentDetailScreen::kWatchPage) + QStringLiteral("?v=") +
                        QString::fromLatin1(QUrl::toPercentEncoding(movie->key));
    // A browser that cannot be started is not reported.
    if (m_services.openBrowser)
        m_services.openBrowser(url);
    else
        Platform::openInBrowser(url);
}

void CastMoviesScreen::goBack()
{
    // m_closing keeps a repeated Escape or back click from asking the stack to remove the screen
    // twice.
    if (!m_canNavigate || m_closing)
        return;
    m_closing = true;
    if (ScreenStack *stack = ScreenStack::of(this))
        stack->remove(this);
}

void CastMoviesScreen::handleKeyboard(int key)
{
    if (!m_canNavigate)
        return;
    const int count = m_model->rowCount();
    const int selected = m_selected;
    switch (key) {
    case Qt::Key_Escape:
        goBack();
        break;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Tab:
        // Up, Down and Tab only bring focus back to the row, on the current card, or on the first
        // one when none is selected.
        if (count > 0)
            selectMovie(std::max(selected, 0), true);
        break;
    case Qt::Key_Left:
        // Left at the first card and Right at the last do nothing; with nothing selected, both go
        // to the first card. For example, with count 3 and selected 2, Right checks 3 < 3 and
        // stops.
        if (count > 0 && (selected < 0 || selected - 1 >= 0))
            selectMovie(selected < 0 ? 0 : selected - 1, true);
        break;
    case Qt::Key_Right:
        if (count > 0 && (selected < 0 || selected + 1 < count))
            selectMovie(selected < 0 ? 0 : selected + 1, true);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        findMovie();
        break;
    default:
        break;
    }
}

void CastMoviesScreen::keyPressEvent(QKeyEvent *event)
{
    ScreenKeys::pass(event, ScreenKeys::Repeat::All, [this](int key) { handleKeyboard(key); });
}

bool CastMoviesScreen::focusNextPrevChild(bool next)
{
    // Tab is a key of this page.
    if (!ScreenKeys::isScreenTab(this, next))
        return QWidget::focusNextPrevChild(next);
    // Returning true tells Qt that focus was handled, so it does not move on to another child
    // widget.
    handleKeyboard(Qt::Key_Tab);
    return true;
}
