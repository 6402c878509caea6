/*
 * Static helpers for one category row or tile: the title shown, the item count of a kind in a
 * ContentState, the lower-case kind word, painting and choosing. count picks the channel, movie or
 * series list, and countFor and countIf tally that list by the category's id. paint draws the
 * rounded face, the focus border and the texts through CachedText. choose sends adult categories
 * through the lock alert.
 */
#include "views/widgets/CategoryItem.h"

#include "repositories/util/UtilRepository.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/CachedText.h"
#include "views/widgets/Popups.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

template <class List, class Keep> int countIf(const List &list, Keep keep)
{
    int n = 0;
    for (const auto &item : list) {
        // Null entries are skipped, so they never count.
        if (item && keep(*item))
            ++n;
    }
    return n;
}

template <class List> int countFor(const List &list, const CategoryModel &category)
{
    const QString &id = category.id;
    // The all category counts list.size(), null entries included. Any id not matched below counts
    // the items whose categoryId equals it.
    if (id == CategoryModel::allId)
        return int(list.size());
    if (id == CategoryModel::recentId)
        return countIf(list, [](const auto &item) { return item.watched; });
    if (id == CategoryModel::favoritesId)
        return countIf(list, [](const auto &item) { return item.liked; });
    return countIf(list, [&id](const auto &item) { return item.categoryId == id; });
}

} // namespace

QString CategoryItem::title(const CategoryModel &category)
{
    if (category.id == CategoryModel::allId)
        return UtilRepository::getText(QStringLiteral("default_Category"), QStringLiteral("All"));
    if (category.id == CategoryModel::recentId)
        return UtilRepository::getText(QStringLiteral("recently_viewed"), QStringLiteral("Recently Viewed"));
    if (category.id == CategoryModel::continueWatchingId)
        return UtilRepository::getText(QStringLiteral("resume_to_watch"), QStringLiteral("Resume to Watch"));
    if (category.id == CategoryModel::favoritesId)
        return UtilRepository::getText(QStringLiteral("favorite"), QStringLiteral("Favorite"));
    return category.title;
}

int CategoryItem::count(const ContentState &state, ContentsType kind, const CategoryModel &category)
{
    if (kind == ContentsType::channel) {
        // Channels have no resume point.
        if (category.id == CategoryModel::continueWatchingId)
            return 0;
        return countFor(state.channels, category);
    }
    // Any kind other than channel or movie counts the series list.
    const ContentList &list = kind == ContentsType::movie ? state.movies : state.series;
    if (category.id == CategoryModel::continueWatchingId)
        return countIf(list, [](const ContentModel &item) { return item.progress > 0; });
    return countFor(list, category);
}

QString CategoryItem::kindWord(ContentsType kind)
{
    switch (kind) {
    case ContentsType::movie:
        return UtilRepository::getText(QStringLiteral("movies"), QStringLiteral("Movies")).toLower();
    case ContentsType::series:
        return UtilRepository::getText(QStringLiteral("series"), QStringLiteral("Series")).toLower();
    default:
        // The default case covers channels and any other kind.
        return UtilRepository::getText(QStringLiteral("channels"), QStringLiteral("Channels")).toLower();
    }
}

void CategoryItem::paint(QPainter &painter, const QRect &rect, const QString &title, const QString &countText,
                         const Look &look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Selected or hovered rows take the brighter fill, AppColors::white at 24 rather than 10.
    const QColor fill = AppColors::white(look.selected || look.hovered ? 24 : 10);
    const qreal radius = look.gridMode ? 4 : 0;
    QPainterPath path;
    // The half-pixel inset puts the 1-pixel focus border on pixel centres, so it stays inside
    // rect.
    path.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(path, fill);
    if (look.focused) {
        painter.setPen(QPen(look.focusBorder, 1));
        painter.drawPath(path);
    }

    AppFonts::TextStyle style = AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).withSize(look.hovered ? 18 : 17);
    painter.setFont(style.font());
    painter.setPen(Qt::white);
    if (!look.gridMode) {
        const QRect inner = rect.adjusted(20, 0, -20, 0);
        const int countWidth = qCeil(CachedText::width(painter.font(), countText));
        // The title gets the width the count leaves, less a 20-pixel gap, and never below 0.
        // Example: a 300-wide row gives an inner width of 260, and a count 30 wide leaves a title
        // 210 wide, elided to fit.
        const QRect titleRect(inner.left(), inner.top(), std::max(0, inner.width() - countWidth - 20), inner.height());
        CachedText::draw(painter, titleRect, Qt::AlignVCenter | Qt::AlignLeft, title, true);
        CachedText::draw(painter, inner, Qt::AlignVCenter | Qt::AlignRight, countText);
    } else {
        const QRect inner = rect.adjusted(15, 8, -15, -8);
        const int half = inner.height() / 2;
        const QPixmap link = AssetImages::pixmap(QStringLiteral("connection.png"));
        const int linkHeight = 13;
        // The link icon is scaled to 13 pixels high and keeps its aspect ratio, so 40x20 becomes
        // 26 wide. max guards against a zero height.
        const int linkWidth = link.isNull() ? 0 : link.width() * linkHeight / std::max(1, link.height());
        const QRect titleRect(inner.left(), inner.top(), std::max(0, inner.width() - linkWidth - 20), half);
        CachedText::draw(painter, titleRect, Qt::AlignVCenter | Qt::AlignLeft, title, true);
        if (!link.isNull())
            painter.drawPixmap(
                QRect(inner.right() - linkWidth, inner.top() + (half - linkHeight) / 2, linkWidth, linkHeight), link);
        // A white divider at half height splits the title from the count.
        painter.setPen(QPen(Qt::white, 1));
        painter.drawLine(inner.left(), inner.top() + half, inner.right(), inner.top() + half);
        CachedText::draw(painter, QRect(inner.left(), inner.top() + half, inner.width(), inner.height() - half),
                         Qt::AlignVCenter | Qt::AlignLeft, countText);
    }
    // restore undoes the render hint, pen and font set above, so callers keep their own painter
    // state.
    painter.restore();
}

void CategoryItem::choose(QWidget *context, std::shared_ptr<PinGuard> guard, const CategoryModel &category,
                          std::function<void()> action)
{
    // Adult is judged from the category's title. For an adult title the guard and the action are
    // passed on to the lock alert; otherwise the action runs at once.
    if (UtilRepository::isAdult(category.title))
        Popups::showLockAlert(context, std::move(guard), std::move(action));
    else
        action();
}
