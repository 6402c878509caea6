/*
 * Shows one movie or series: a poster over a translucent panel that holds the Watch, Trailer and
 * favourite buttons, the text details and, for movies, a row of cast members. The constructor
 * shows what the ContentModel already carries. Unless the values mark an M3U playlist, loadDetails
 * then fetches the cast (for movies with a tmdb id) and the details object. applyInfo copies that
 * object's info fields into members, refresh rebuilds the view from them, and loadCover fetches a
 * full-page cover. Keyboard focus is either on the buttons (m_button) or on the cast row
 * (m_castFocused, m_selectedCast), and handleKeyboard moves keys between the two. m_canNavigate is
 * cleared while a pushed player, seasons or cast screen is open, and open's return callback sets
 * it again.
 */
#include "views/detail/ContentDetailScreen.h"

#include "blocs/content/ContentBloc.h"
#include "blocs/episods/EpisodsBloc.h"
#include "core/AppValues.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/util/UtilRepository.h"
#include "views/base/FocusDelay.h"
#include "views/base/ScreenKeys.h"
#include "views/base/ScreenStack.h"
#include "views/detail/CastItem.h"
#include "views/detail/LikeStarBtn.h"
#include "views/detail/PosterCard.h"
#include "views/detail/RatingView.h"
#include "views/images/ImageCache.h"
#include "views/platform/Platform.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/BackRow.h"
#include "views/widgets/ContentItem.h"
#include "views/widgets/HorizontalRow.h"
#include "views/widgets/LoadingWidget.h"
#include "views/widgets/NormalBtn.h"
#include "views/widgets/PageBackground.h"
#include "views/widgets/Popups.h"
#include "views/widgets/TextLine.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Duration passed to scrollToRow when Down or Tab moves into the cast row.
constexpr int kScrollMs = 200;
// Height of the buttons strip at the top of the panel; the text details begin 15 px below it.
constexpr int kButtonsHeight = 70;

// A text field of the details' info object: a text, or nullopt when absent or null; false in
// `ok` when it holds anything else.
std::optional<QString> infoText(const QJsonObject &info, const QString &key, bool *ok)
{
    const QJsonValue value = info.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // ok is only ever cleared here, never set back to true, so the caller's flag stays false once
    // any field had the wrong type.
    if (!value.isString()) {
        *ok = false;
        return std::nullopt;
    }
    return value.toString();
}

} // namespace

// Any kind other than series is treated as a movie. The initializers check m_content for null
// themselves, because it is replaced only in the body below.
ContentDetailScreen::ContentDetailScreen(ContentsType kind, std::shared_ptr<ContentModel> content, Services services,
                                         QWidget *parent)
    : QWidget(parent), m_contentType(kind == ContentsType::series ? ContentsType::series : ContentsType::movie),
      m_content(std::move(content)), m_services(std::move(services)),
      m_loading(!(m_services.values && m_services.values->isM3uPlaylist)), m_liked(m_content && m_content->liked),
      m_rating(RatingView::fromTenScale(m_content ? m_content->rating : QString())),
      m_trailerId(m_content ? m_content->trailer : QString()),
      m_posterUrl(m_content ? m_content->icon.toString() : QString())
{
    // An empty model stands in for a missing one, so the rest of the screen can read m_content
    // without checking it.
    if (!m_content)
        m_content = std::make_shared<ContentModel>();
    setObjectName(QStringLiteral("contentDetailScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // The page background (or the cover) covers every pixel: nothing beneath is painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_back = new BackRow(this);
    connect(m_back, &BackRow::clicked, this, &ContentDetailScreen::goBack);
    buildPanel();

    // The poster is created after the panel, so it is drawn above it where the two overlap; in the
    // non-tall movie layout it reaches 300 px into the panel.
    m_poster = new PosterCard(m_services.images, this);
    m_poster->setObjectName(QStringLiteral("cardImageView"));
    m_poster->setProperty("transitionTag", transitionTag());
    m_poster->setUrl(m_posterUrl);

    m_spinner = new LoadingWidget(this);
    m_spinner->setFixedSize(LoadingWidget::kSize, LoadingWidget::kSize);

    // The first refresh shows the content model's own data; the details load runs only while
    // m_loading is set.
    refresh();
    if (m_loading)
        loadDetails();
}

ContentDetailScreen::~ContentDetailScreen() = default;

void ContentDetailScreen::buildPanel()
{
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("detailPanel"));
    m_panel->setStyleSheet(QStringLiteral("#detailPanel { background: rgba(89, 26, 114, 115); }"));

    m_buttons = new QFrame(m_panel);
    m_buttons->setObjectName(QStringLiteral("buttonsView"));
    m_buttons->setStyleSheet(QStringLiteral("#buttonsView { background: rgba(89, 26, 114, 215); }"));
    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setSpacing(20);
    NormalBtn::Options watch = dialogButtonOptions(
        isMovie() ? UtilRepository::getText(QStringLiteral("watch_now"), QStringLiteral("Watch Now"))
                  : UtilRepository::getText(QStringLiteral("watch_season"), QStringLiteral("Watch Season")),
        180, AppColors::kFocusRed);
    watch.icon = QStringLiteral("play_icon.png");
    m_watch = new NormalBtn(watch, m_buttons);
    m_watch->setObjectName(QStringLiteral("watchButton"));
    connect(m_watch, &NormalBtn::clicked, this, &ContentDetailScreen::goToNext);
    buttons->addWidget(m_watch);
    NormalBtn::Options trailer =
        dialogButtonOptions(UtilRepository::getText(QStringLiteral("trailer"), QStringLiteral("Trailer")), 150);
    trailer.icon = QStringLiteral("trailer_icon.png");
    m_trailer = new NormalBtn(trailer, m_buttons);
    m_trailer->setObjectName(QStringLiteral("trailerButton"));
    connect(m_trailer, &NormalBtn::clicked, this, &ContentDetailScreen::openYoutubeTrailer);
    buttons->addWidget(m_trailer);
    m_like = new LikeStarBtn(m_buttons);
    connect(m_like, &LikeStarBtn::clicked, this, [this] {
        // The star is put back to the screen's mark before onLike flips that mark, so the button
        // never gets ahead of m_liked.
        m_like->setChecked(m_liked); // the screen owns the mark; onLike flips it
        onLike();
    });
    buttons->addWidget(m_like);
    buttons->addStretch(1);

    m_detail = new QWidget(m_panel);
    m_detail->setObjectName(QStringLiteral("detailView"));
    auto *detail = new QVBoxLayout(m_detail);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(8);
    m_title = textLine(m_detail, AppFonts::Style::HeadlineSmall, 26, Qt::white);
    m_title->setObjectName(QStringLiteral("detailTitle"));
    m_title->setText(m_content->title);
    m_release = textLine(m_detail, AppFonts::Style::BodyLarge, 16, AppColors::white(70));
    m_release->setObjectName(QStringLiteral("releaseDate"));
    m_ratingView = new RatingView(AppColors::white(38), false, Qt::white, m_detail);
    m_ratingView->setObjectName(QStringLiteral("ratingView"));
    m_added = textLine(m_detail, AppFonts::Style::BodyLarge, 16, AppColors::white(70));
    m_added->setObjectName(QStringLiteral("dateAdded"));
    m_plot = textLine(m_detail, AppFonts::Style::BodyLarge, 16, AppColors::white(87));
    m_plot->setObjectName(QStringLiteral("description"));
    m_plot->setWordWrap(true);
    m_plot->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Four lines of fixed height keep the layout steady: longer plots are cut off and short ones
    // leave the space empty.
    m_plot->setFixedHeight(4 * m_plot->fontMetrics().lineSpacing() + 2);
    for (QWidget *part :
         {static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_release), static_cast<QWidget *>(m_ratingView),
          static_cast<QWidget *>(m_added), static_cast<QWidget *>(m_plot)})
        detail->addWidget(part);
    detail->addStretch(1);

    m_castView = new QWidget(m_panel);
    m_castView->setObjectName(QStringLiteral("castView"));
    auto *castColumn = new QVBoxLayout(m_castView);
    castColumn->setContentsMargins(0, 0, 0, 0);
    castColumn->setSpacing(8);
    QLabel *heading = textLine(m_castView, AppFonts::Style::TitleMedium, 20, Qt::white);
    heading->setText(UtilRepository::getText(QStringLiteral("cast"), QStringLiteral("Cast:")));
    castColumn->addWidget(heading);
    m_castRow = new HorizontalRow(m_castView);
    m_castRow->setObjectName(QStringLiteral("castRow"));
    m_castModel = new CastListModel(this);
    m_castDelegate = new CastItemDelegate(m_services.images, m_castRow->viewport(), m_castRow);
    m_castRow->setModel(m_castModel);
    m_castRow->setItemDelegate(m_castDelegate);
    castColumn->addWidget(m_castRow, 1);
    // Hovering a cast member selects it; a click opens that member's movies.
    connect(m_castRow, &HorizontalRow::rowHovered, this, [this](int row) { selectCast(row); });
    connect(m_castRow, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { onClickCast(index.row()); });
}

QList<std::shared_ptr<CastModel>> ContentDetailScreen::cast() const
{
    return m_castModel->cast();
}

QString ContentDetailScreen::transitionTag() const
{
    return ContentItem::transitionTag(*m_content);
}

std::optional<QString> ContentDetailScreen::dateAdded(const QString &added)
{
    // Whatever getDateFromStamp returns is passed through; refresh hides the date line when it is
    // nullopt.
    return UtilRepository::getDateFromStamp(added.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

void ContentDetailScreen::refresh()
{
    m_tall = Popups::isFullScreen(this);
    m_trailer->setVisible(!m_trailerId.isEmpty());
    // If the keyboard choice was on the Trailer button and that button is now hidden, the choice
    // falls back to Watch, so Enter never presses a hidden button.
    if (m_button == Button::Trailer && m_trailerId.isEmpty())
        m_button = Button::Watch;
    showKeyboardButton();
    m_like->setChecked(m_liked);
    m_release->setText(m_releaseDate);
    m_release->setVisible(!m_releaseDate.isEmpty());
    m_ratingView->setValue(m_rating);
    // An empty added field is not parsed at all and hides the line.
    const std::optional<QString> added = m_content->added.isEmpty() ? std::nullopt : dateAdded(m_content->added);
    m_added->setVisible(added.has_value());
    if (added)
        m_added->setText(UtilRepository::getText(QStringLiteral("date_added"), QStringLiteral("Date Added")) +
                         QLatin1Char(' ') + *added);
    m_plot->setText(m_description);
    m_plot->setVisible(!m_description.isEmpty());
    // The cast row is shown only for movies, and only once at least one member was loaded.
    m_castView->setVisible(isMovie() && m_castModel->rowCount() > 0);
    m_castModel->setSelectedRow(m_selectedCast);
    m_spinner->setVisible(m_loading);
    relayout();
    update();
}

// Worked example, a non-tall movie at height 720: the panel is 550 tall from y 170. The poster is
// 240x350 and ends at 720-250=470, which is 300 inside the panel. The details run from 85 to 300,
// and the cast starts at 315. For a non-tall series, the panel is 450 tall from y 270, and the
// details end at 430 within it.
void ContentDetailScreen::relayout()
{
    m_tall = Popups::isFullScreen(this);
    const int w = width();
    const int h = height();
    m_back->adjustSize();
    m_back->move(20, 30);

    const int panelHeight = (m_tall ? 750 : 550) - (isMovie() ? 0 : 100);
    const int panelTop = h - panelHeight;
    m_panel->setGeometry(0, panelTop, w, panelHeight);

    const QSize poster = m_tall ? QSize(270, 400) : QSize(240, 350);
    const int posterLeft = m_tall ? 150 : 100;
    const int posterAbove = m_tall ? (isMovie() ? 480 : 380) : (isMovie() ? 250 : 200);
    const int posterBottom = h - posterAbove;
    m_poster->setCardSize(poster);
    m_poster->move(posterLeft - PosterCard::kShadow, posterBottom - poster.height() - PosterCard::kShadow);

    const int contentLeft = m_tall ? 470 : 380;
    m_buttons->setGeometry(0, 0, w, kButtonsHeight);
    // The buttons start 5 px left of contentLeft, where the text column begins.
    m_buttons->layout()->setContentsMargins(contentLeft - 5, 0, 40, 0);
    const int detailTop = kButtonsHeight + 15;
    const int posterBottomInPanel = posterBottom - panelTop;
    const int detailBottom = isMovie() ? posterBottomInPanel : panelHeight - 20;
    m_detail->setGeometry(contentLeft, detailTop, std::max(0, w - contentLeft - 40),
                          std::max(0, detailBottom - detailTop));

    const int castSize = m_tall ? 130 : 90;
    m_castDelegate->setItemSize(castSize);
    const int castTop = posterBottomInPanel + 15 + (m_tall ? 50 : 0);
    m_castRow->setFixedHeight(CastItemDelegate::rowHeight(castSize));
    m_castView->setGeometry(40, castTop, std::max(0, w - 80), CastItemDelegate::rowHeight(castSize) + 40);

    m_spinner->move((w - m_spinner->width()) / 2, (h - m_spinner->height()) / 2);
    // raise keeps the spinner above the panel and the poster.
    m_spinner->raise();
}

void ContentDetailScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wasTall = m_tall;
    relayout();
    // The cover is requested at the widget's size, so it is fetched again only when the tall state
    // flips; other resizes stretch the image already held.
    if (wasTall != m_tall)
        loadCover();
}

void ContentDetailScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_cover.isNull()) {
        painter.drawPixmap(0, 0, PageBackground::pixmap(size(), 70, devicePixelRatioF()));
        return;
    }
    // The cover hides the page background entirely; stretched and veiled once per size.
    if (m_coverPage.size() != size() * devicePixelRatioF()) {
        // Sizes are in device pixels: for example, a 1280x720 page at ratio 2 gets a 2560x1440
        // pixmap.
        m_coverPage = QPixmap(size() * devicePixelRatioF());
        m_coverPage.setDevicePixelRatio(devicePixelRatioF());
        QPainter page(&m_coverPage);
        page.setRenderHint(QPainter::SmoothPixmapTransform);
        page.drawImage(rect(), m_cover);
        page.fillRect(rect(), AppColors::black(70));
    }
    painter.drawPixmap(0, 0, m_coverPage);
}

void ContentDetailScreen::loadCover()
{
    // Each call bumps the generation. An image from an earlier call then finds a different number
    // and is dropped, so a late answer cannot replace a newer cover.
    const int generation = ++m_coverGeneration;
    // The old cover is dropped at once, so the page background shows until the new image arrives
    // or when there is no cover URL.
    m_cover = QImage();
    m_coverPage = QPixmap();
    update();
    if (m_coverUrl.isEmpty() || !m_services.images)
        return;
    QPointer<ContentDetailScreen> self(this);
    m_services.images->load(QUrl(m_coverUrl), size() * devicePixelRatioF(), this,
                            [self, generation](const QImage &image) {
                                // A failed load leaves the page without a cover.
                                if (!self || generation != self->m_coverGeneration)
                                    return;
                                self->m_cover = image;
                                self->m_coverPage = QPixmap();
                                self->update();
                            });
}

QCoro::Task<> ContentDetailScreen::loadDetails()
{
    QPointer<ContentDetailScreen> self(this);
    // The services and the content are copied into locals before the first co_await, so they are
    // still valid after each resume.
    const std::shared_ptr<ContentRepository> catalogue = m_services.catalogue;
    const std::shared_ptr<EpisodsBloc> episods = m_services.episods;
    const std::shared_ptr<ContentModel> content = m_content;
    const ContentsType kind = m_contentType;
    if (!catalogue) {
        m_loading = false;
        refresh();
        co_return;
    }
    // The cast is fetched only for movies with a tmdb id; an empty answer leaves the row as it
    // was.
    if (kind == ContentsType::movie && !content->tmdb.isEmpty()) {
        QList<std::shared_ptr<CastModel>> members = co_await catalogue->getCasts(content->tmdb);
        if (!self)
            co_return;
        if (!members.isEmpty()) {
            m_castModel->setCast(std::move(members));
            // No member is selected after a new cast arrives, so the keyboard stays on the buttons
            // until Down or Tab.
            m_selectedCast = -1;
            refresh();
        }
    }
    const QJsonObject details = co_await catalogue->getDetails(kind, content->id);
    // Once the page is gone its episodes were cleared; loading them now would leave them behind.
    if (!self)
        co_return;
    // The episodes of a series are handed to EpisodsBloc together with the details object.
    if (kind == ContentsType::series && episods)
        episods->loadEpisods(content, details);
    const bool ok = applyInfo(details);
    m_loading = false;
    refresh();
    // loadCover must run after applyInfo, which sets m_coverUrl.
    loadCover();
    // The toast appears after refresh, so the fields read before the bad one are already on
    // screen.
    if (!ok)
        Popups::showToast(this, QStringLiteral("Failed to load the details"));
}

bool ContentDetailScreen::applyInfo(const QJsonObject &details)
{
    // An empty object or a missing info object changes nothing and counts as success; only an info
    // value that is not an object fails.
    if (details.isEmpty())
        return true;
    const QJsonValue infoValue = details.value(QStringLiteral("info"));
    if (infoValue.isUndefined() || infoValue.isNull())
        return true;
    if (!infoValue.isObject())
        return false;
    const QJsonObject info = infoValue.toObject();
    // Fields are taken one after the other; a field of the wrong type stops there, keeping those
    // already read.
    bool ok = true;
    std::optional<QString> text = infoText(info, QStringLiteral("description"), &ok);
    if (!ok)
        return false;
    // The plot is read only when description is absent or null; an empty description string is
    // kept as it is.
    if (!text)
        text = infoText(info, QStringLiteral("plot"), &ok);
    if (!ok)
        return false;
    m_description = text.value_or(QString());
    text = infoText(info, QStringLiteral("youtube_trailer"), &ok);
    if (!ok)
        return false;
    // An absent trailer id replaces the id taken from the content model with an empty one, which
    // hides the Trailer button.
    m_trailerId = text.value_or(QString());
    // Movies take their cover from cover_big and series from cover.
    text = infoText(info, isMovie() ? QStringLiteral("cover_big") : QStringLiteral("cover"), &ok);
    if (!ok)
        return false;
    m_coverUrl = text.value_or(QString());
    text = infoText(info, QStringLiteral("releasedate"), &ok);
    if (!ok)
        return false;
    m_releaseDate = text.value_or(QString());
    return true;
}

void ContentDetailScreen::open(QWidget *screen)
{
    ScreenStack *stack = ScreenStack::of(this);
    // Callers clear m_canNavigate first, so a screen that cannot be shown gives navigation back
    // here.
    if (!screen || !stack) {
        delete screen;
        m_canNavigate = true;
        return;
    }
    stack->push(screen, [self = QPointer<ContentDetailScreen>(this)](const QVariant &) {
        if (!self)
            return;
        self->m_canNavigate = true;
        // The liked mark is read again from the content model when the pushed screen returns.
        self->m_liked = self->m_content->liked; // the player may have changed it
        self->refresh();
    });
}

void ContentDetailScreen::goToNext()
{
    if (!m_canNavigate)
        return;
    m_canNavigate = false;
    // A movie opens the player and a series opens its seasons; either factory may be missing, in
    // which case open only allows navigation again.
    if (isMovie())
        open(m_services.makePlayer ? m_services.makePlayer(ContentsType::movie, m_content) : nullptr);
    else
        open(m_services.makeSeasons ? m_services.makeSeasons(m_content) : nullptr);
}

void ContentDetailScreen::onClickCast(int index)
{
    const auto member = m_castModel->at(index);
    if (!m_canNavigate || !member)
        return;
    m_canNavigate = false;
    open(m_services.makeCastMovies ? m_services.makeCastMovies(member->id) : nullptr);
}

void ContentDetailScreen::selectCast(int index, bool willScroll)
{
    if (index < 0 || index >= m_castModel->rowCount())
        return;
    m_selectedCast = index;
    // While the cast row has focus, showKeyboardButton drops the button highlight.
    m_castFocused = true;
    m_castModel->setSelectedRow(index);
    showKeyboardButton();
    if (willScroll)
        m_castRow->scrollToRow(index, kScrollMs);
    QPointer<ContentDetailScreen> self(this);
    QTimer::singleShot(kFocusDelayMs, this, [self, index] {
        // Focus moves only if the row still has keyboard focus on the same member, so leaving the
        // row or moving on before the delay cancels it.
        if (!self || !self->m_castFocused || self->m_selectedCast != index)
            return;
        self->m_castRow->setCurrentIndex(self->m_castModel->index(index));
        self->m_castRow->setFocus(Qt::OtherFocusReason);
    });
}

void ContentDetailScreen::leaveCastRow()
{
    m_castFocused = false;
    m_selectedCast = -1;
    m_castModel->setSelectedRow(-1);
    showKeyboardButton();
    // Focus goes back to the screen itself, where Left, Right and Enter work the buttons again.
    setFocus(Qt::OtherFocusReason);
}

void ContentDetailScreen::moveAlongButtons(int step)
{
    // The list is built again on each move, leaving out Trailer when there is no trailer id.
    QList<Button> row{Button::Watch};
    if (!m_trailerId.isEmpty())
        row.append(Button::Trailer);
    row.append(Button::Like);
    // A button not in the list counts as the first. Example without a trailer: from Watch, +1
    // gives Like, and a further +1 stays on Like through the clamp.
    const int at = std::max<int>(0, int(row.indexOf(m_button)));
    m_button = row.value(std::clamp(at + step, 0, int(row.size()) - 1));
    m_buttonShown = true;
    showKeyboardButton();
}

void ContentDetailScreen::pressKeyboardButton()
{
    switch (m_button) {
    case Button::Watch:
        return goToNext();
    case Button::Trailer:
        return openYoutubeTrailer();
    case Button::Like:
        return onLike();
    }
}

void ContentDetailScreen::showKeyboardButton()
{
    // A button is highlighted only once an arrow has moved the choice, and never while the cast
    // row has focus.
    const bool shown = m_buttonShown && !m_castFocused;
    m_watch->setHighlighted(shown && m_button == Button::Watch);
    m_trailer->setHighlighted(shown && m_button == Button::Trailer);
    m_like->setHighlighted(shown && m_button == Button::Like);
}

void ContentDetailScreen::onLike()
{
    // The local mark flips first, so refresh redraws the star before the bloc is told.
    m_liked = !m_liked;
    refresh();
    if (m_services.content)
        m_services.content->liked(m_contentType, m_content->id, m_liked);
    Popups::showToast(this, m_liked ? QStringLiteral("Added to favorite") : QStringLiteral("Removed from favorite"),
                      50);
}

void ContentDetailScreen::openYoutubeTrailer()
{
    const QString url =
        QLatin1String(kWatchPage) + QStringLiteral("?v=") + QString::fromLatin1(QUrl::toPercentEncoding(m_trailerId));
    // A browser that cannot be started is not reported.
    if (m_services.openBrowser)
        m_services.openBrowser(url);
    else
        Platform::openInBrowser(url);
}

void ContentDetailScreen::goBack()
{
    // Series episodes are cleared before the guard, so this runs on every call, even when the
    // screen then stays open.
    if (!isMovie() && m_services.episods)
        m_services.episods->clear();
    if (!m_canNavigate || m_closing)
        return;
    m_closing = true;
    if (ScreenStack *stack = ScreenStack::of(this))
        stack->remove(this);
}

void ContentDetailScreen::handleKeyboard(int key)
{
    if (!m_canNavigate)
        return;
    if (key == Qt::Key_Escape) {
        goBack();
        return;
    }
    // The buttons row: Left/Right move along Watch, Trailer and the favourite star, Enter presses
    // the chosen one (Watch until an arrow moved). The cast row below it is entered with Down or
    // Tab and left with Up or Tab; there Left/Right move along the cast.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!m_castFocused) {
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            moveAlongButtons(key == Qt::Key_Left ? -1 : 1);
            return;
        }
        if (enter) {
            pressKeyboardButton();
            return;
        }
    }
    // Series have no cast row, so every other key stops here for them.
    if (!isMovie())
        return;
    const int count = m_castModel->rowCount();
    const int selected = m_selectedCast;
    switch (key) {
    case Qt::Key_Down:
        if (count > 0)
            selectCast(std::max(selected, 0), true);
        break;
    case Qt::Key_Up:
        if (m_castFocused)
            leaveCastRow();
        break;
    case Qt::Key_Left:
        // Left and Right reach this point only inside the cast row, since on the buttons they were
        // taken above; at the first or last member they do nothing.
        if (selected - 1 >= 0)
            selectCast(selected - 1);
        break;
    case Qt::Key_Right:
        if (selected + 1 < count)
            selectCast(selected + 1);
        break;
    case Qt::Key_Tab:
        if (m_castFocused)
            leaveCastRow();
        else if (count > 0)
            selectCast(std::max(selected, 0), true);
        break;
    default:
        // Enter reaches this point only while the cast row has focus, because on the buttons it
        // was handled above.
        if (enter && selected >= 0)
            onClickCast(selected);
        break;
    }
}

void ContentDetailScreen::keyPressEvent(QKeyEvent *event)
{
    ScreenKeys::pass(event, ScreenKeys::Repeat::All, [this](int key) { handleKeyboard(key); });
}

bool ContentDetailScreen::focusNextPrevChild(bool next)
{
    // Tab is a key of this page.
    if (!ScreenKeys::isScreenTab(this, next))
        return QWidget::focusNextPrevChild(next);
    // Returning true tells Qt that focus was handled, so it does not move on to another child
    // widget.
    handleKeyboard(Qt::Key_Tab);
    return true;
}
