/*
 * Paints a programme guide on one widget. At the top is a header with the focused channel and
 * programme, then a time ruler, then one row per channel: a channel cell, programme blocks laid
 * along time, and a red line at the present moment. Focus, scroll row, time window and blocks come
 * from m_grid, and titles, descriptions and loading state come from m_programmes. Time offsets,
 * laid-out texts, logos and the header background are cached in members that the const painting
 * code fills. A caller takes shown() before changing the grid and passes it to refresh(), which
 * repaints only what moved. Mouse and wheel input is turned into signals carrying a row and a
 * time, and the grid itself is left unchanged.
 */
#include "views/guide/GuideCanvas.h"

#include "repositories/util/UtilRepository.h"
#include "views/base/UiText.h"
#include "views/images/ImageCache.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

QFont guideFont(AppFonts::Style style, int weight = -1)
{
    // Weights above zero replace the style's weight, and the default -1 keeps it.
    QFont font = AppFonts::textDarkTheme(style).font();
    if (weight > 0)
        font.setWeight(QFont::Weight(weight));
    return font;
}

// Up to `lines` lines of text wrapped into width, the last one elided.
void guideDrawWrapped(QPainter &painter, const QRect &box, const QString &text, int lines)
{
    const QFontMetrics metrics(painter.font());
    QTextLayout layout(text, painter.font());
    layout.beginLayout();
    int y = box.top();
    for (int n = 0; n < lines; ++n) {
        QTextLine line = layout.createLine();
        // Stops early when the text has fewer lines than allowed.
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        QString part = text.mid(line.textStart(), line.textLength());
        // The last allowed line is elided only when text is left after it. It is elided over the
        // whole remaining text, so the ellipsis marks what was dropped.
        if (n == lines - 1 && line.textStart() + line.textLength() < text.size())
            part = metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, box.width());
        painter.drawText(QRect(box.left(), y, box.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         part.trimmed());
        y += metrics.lineSpacing();
        // Stops when the next line would not fit wholly inside the box, even if fewer than `lines`
        // have been drawn.
        if (y + metrics.height() > box.bottom() + 1)
            break;
    }
    layout.endLayout();
}

// The rows' background lightened by a share of white, opaque.
QColor guideShade(int percent)
{
    const QColor base = AppColors::argb(0xFF120A2C);
    // Each channel moves toward 255 by the given percent, with integer division. For example, a
    // channel of 40 at 10 % becomes 40 + 215 * 10 / 100 = 61. At 0 % the base colour is returned
    // unchanged.
    const auto mix = [percent](int channel) { return channel + (255 - channel) * percent / 100; };
    return QColor(mix(base.red()), mix(base.green()), mix(base.blue()));
}

} // namespace

GuideCanvas::GuideCanvas(const GuideGrid &grid, const GuideProgrammes &programmes, QWidget *parent)
    : QWidget(parent), m_grid(grid), m_programmes(programmes)
{
    setObjectName(QStringLiteral("guideCanvas"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    setFocusPolicy(Qt::NoFocus);
    m_channelLineFont = guideFont(AppFonts::Style::BodyLarge);
    m_headingFont = guideFont(AppFonts::Style::HeadlineSmall, AppFonts::fontWeightMedium);
    m_descriptionFont = guideFont(AppFonts::Style::BodyMedium);
    m_rulerFont = guideFont(AppFonts::Style::BodyMedium, AppFonts::fontWeightMedium);
    m_blockTitleFont = guideFont(AppFonts::Style::BodyLarge, AppFonts::fontWeightMedium);
    m_blockTimeFont = guideFont(AppFonts::Style::BodySmall);
    m_numberFont = guideFont(AppFonts::Style::BodyLarge, AppFonts::fontWeightBold);
    m_nameFont = guideFont(AppFonts::Style::BodyLarge);
    m_noInformation = uiText("no_information", "No information");
    m_loading = uiText("loading", "Loading...");
    m_onNow = uiText("on_now", "On now");
    m_inArchive = uiText("in_archive", "In the archive");
}

void GuideCanvas::setClockPattern(const QString &pattern)
{
    m_clockPattern = pattern;
    update();
}

int GuideCanvas::localOffset(qint64 seconds) const
{
    // Offsets are cached per whole UTC hour, assuming a zone change falls on an hour. The cache is
    // emptied once it passes 4096 hours, to bound its size.
    const qint64 hour = GuideGrid::floorTo(seconds, GuideGrid::kHour);
    auto found = m_offsets.constFind(hour);
    if (found == m_offsets.constEnd()) {
        if (m_offsets.size() > 4096)
            m_offsets.clear();
        found = m_offsets.insert(hour, QDateTime::fromSecsSinceEpoch(hour).offsetFromUtc());
    }
    return *found;
}

const QStaticText &GuideCanvas::laidOut(const QString &text, const QFont &font, char tag) const
{
    // The tag letter is part of the key, so the same text laid out in different fonts gets
    // separate entries.
    QString key = text;
    key += QLatin1Char(tag);
    auto found = m_texts.find(key);
    if (found == m_texts.end()) {
        // When it grows past 4000 entries the whole cache is dropped and refilled as painting goes
        // on.
        if (m_texts.size() > 4000)
            m_texts.clear();
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        found = m_texts.insert(key, laid);
    }
    return *found;
}

void GuideCanvas::drawFitted(QPainter &painter, const QRectF &box, const QString &text, const QFont &font, char tag,
                             const QColor &under) const
{
    const QStaticText &laid = laidOut(text, font, tag);
    painter.setFont(font);
    // The text is centred vertically in the box by its laid-out height.
    const QPointF at(box.left(), box.top() + (box.height() - laid.size().height()) / 2);
    if (laid.size().width() <= box.width()) {
        painter.drawStaticText(at, laid);
        return;
    }
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawStaticText(at, laid);
    painter.restore();
    // An overflowing text is clipped and its last part faded into `under`. The fade is 24 px, or a
    // third of a narrow box: a 60 px box fades over 20 px. The fade only hides the cut when
    // `under` is the opaque colour behind the text.
    const double fade = std::min(24.0, box.width() / 3);
    QLinearGradient gradient(box.right() - fade, 0, box.right(), 0);
    QColor clear = under;
    clear.setAlpha(0);
    gradient.setColorAt(0, clear);
    gradient.setColorAt(1, under);
    painter.fillRect(QRectF(box.right() - fade, box.top(), fade, box.height()), gradient);
}

QString GuideCanvas::clockText(qint64 seconds) const
{
    const qint64 local = seconds + localOffset(seconds);
    const qint64 day = GuideGrid::floorTo(local, GuideGrid::kDay);
    // The local time is reduced to seconds since local midnight. For example, a local value of
    // 90061 s minus the day start 86400 leaves 3661 s, shown as 01:01:01 under an "hh:mm:ss"
    // pattern.
    return QTime::fromMSecsSinceStartOfDay(int((local - day) * 1000)).toString(m_clockPattern);
}

void GuideCanvas::setDetailsOpen(bool open)
{
    m_detailsOpen = open;
    update();
}

GuideCanvas::Metrics GuideCanvas::metrics() const
{
    // A large screen is one at least 1600 px wide or 950 px high. Either alone is enough.
    const bool large = width() >= 1600 || height() >= 950;
    Metrics m;
    m.headerHeight = large ? 200 : 150;
    // Open details make the header taller, which pushes the ruler and the rows down.
    if (m_detailsOpen)
        m.headerHeight += large ? 110 : 90;
    m.rulerHeight = large ? 40 : 34;
    m.rowHeight = large ? 72 : 58;
    m.columnWidth = large ? 330 : 250;
    const double halfHour = large ? 240.0 : 170.0;
    // One kSnap span of time takes 240 px on a large screen and 170 px otherwise.
    m.pixelsPerSecond = halfHour / double(GuideGrid::kSnap);
    return m;
}

int GuideCanvas::rowsPerPage() const
{
    const Metrics m = metrics();
    // For example, a large screen 1080 px high gives (1080 - 200 - 40) / 72 = 11 rows. A very
    // small height still gives 1.
    return std::max(1, (height() - m.headerHeight - m.rulerHeight) / m.rowHeight);
}

qint64 GuideCanvas::windowSeconds() const
{
    const Metrics m = metrics();
    // The time that fits right of the channel column. For example, 1920 px wide and large leaves
    // 1590 px, which is 1590 / 240 = 6.6 kSnap spans. The window is never shorter than one kSnap
    // span.
    return std::max<qint64>(GuideGrid::kSnap, qint64((width() - m.columnWidth) / m.pixelsPerSecond));
}

const QString *GuideCanvas::titleOf(int row, const GuideBlock &block) const
{
    // Null for a gap, a row outside the channel list, a channel with no programme data, or a
    // programme index past that channel's titles.
    if (!m_channels || row < 0 || row >= m_channels->size() || block.isGap())
        return nullptr;
    const GuideProgrammes::Row *data = m_programmes.rowOf((*m_channels)[row]->id);
    // The returned pointer points into m_programmes' own row, with no copy.
    if (!data || size_t(block.programme) >= data->titles.size())
        return nullptr;
    return &data->titles[size_t(block.programme)];
}

const QByteArray *GuideCanvas::descriptionOf(int row, const GuideBlock &block) const
{
    if (!m_channels || row < 0 || row >= m_channels->size() || block.isGap())
        return nullptr;
    const GuideProgrammes::Row *data = m_programmes.rowOf((*m_channels)[row]->id);
    if (!data || size_t(block.programme) >= data->descriptions.size())
        return nullptr;
    return &data->descriptions[size_t(block.programme)];
}

QString GuideCanvas::focusedTitle() const
{
    const QString *title = titleOf(m_grid.row(), m_grid.focused());
    return title ? *title : QString();
}

QImage GuideCanvas::logoOf(const ChannelModel &channel) const
{
    if (channel.icon.isEmpty())
        return {};
    const QString url = channel.icon.toString();
    if (const auto found = m_logos.constFind(url); found != m_logos.constEnd())
        return *found;
    if (m_images && !m_logoAsked.contains(url)) {
        m_logoAsked.insert(url);
        auto *self = const_cast<GuideCanvas *>(this);
        m_images->load(QUrl(url), QSize(64, 48), self, [self, url](const QImage &image) {
            self->m_logos.insert(url, image);
            self->update();
        });
    }
    return {};
}

GuideCanvas::Shown GuideCanvas::shown() const
{
    return Shown{m_grid.row(), m_grid.topRow(), m_grid.windowStart(), m_grid.focused(), m_detailsOpen, size()};
}

QRect GuideCanvas::rowRect(int row) const
{
    const Metrics m = metrics();
    const int y = m.headerHeight + m.rulerHeight + (row - m_grid.topRow()) * m.rowHeight;
    return QRect(0, y, width(), m.rowHeight);
}

void GuideCanvas::refresh(const Shown &before)
{
    const Shown now = shown();
    // A scroll, a window move, a details toggle or a resize shifts the whole page, so everything
    // is repainted.
    if (before.topRow != now.topRow || before.windowStart != now.windowStart || before.detailsOpen != now.detailsOpen ||
        before.size != now.size) {
        update();
        return;
    }
    // Nothing that this canvas shows has moved.
    if (before.row == now.row && before.focused == now.focused)
        return;
    // The page stands still: the header, and the rows the focus left and entered.
    const Metrics m = metrics();
    QRegion dirty(0, 0, width(), m.headerHeight);
    dirty += rowRect(before.row);
    dirty += rowRect(now.row);
    update(dirty);
}

void GuideCanvas::refreshRow(int row)
{
    // Rows outside the visible range are not on screen, so nothing is repainted.
    const auto [first, last] = m_grid.visibleRows();
    if (row < first || row >= last)
        return;
    QRegion dirty = rowRect(row);
    // The focused row's content is also shown in the header, so the header is repainted too.
    if (row == m_grid.row())
        dirty += QRect(0, 0, width(), metrics().headerHeight);
    update(dirty);
}

void GuideCanvas::paintEvent(QPaintEvent *event)
{
    QElapsedTimer clock;
    clock.start();
    QPainter painter(this);
    const Metrics m = metrics();
    // The page gradient behind the header, drawn once per size.
    if (m_background.size() != QSize(width(), m.headerHeight)) {
        m_background = QPixmap(width(), m.headerHeight);
        // The gradient starts see-through: it lies on black, as the page's own background does.
        m_background.fill(Qt::black);
        QPainter background(&m_background);
        background.fillRect(m_background.rect(), AppColors::pageGradient(rect()));
    }
    // Only what was asked for is drawn again (a focus move redraws two rows and the header).
    const QRect area = event->rect();
    // Limits all drawing to the region asked for, so that a partial update does not paint over the
    // rest.
    painter.setClipRegion(event->region());
    // The page gradient behind the header; the rows stand on one dark colour (a plain fill costs a
    // fraction of copying a picture of the whole page at every step).
    const QRect headerArea = area.intersected(QRect(0, 0, width(), m.headerHeight));
    if (!headerArea.isEmpty())
        painter.drawPixmap(headerArea, m_background, headerArea);
    const QRect rowsArea = area.intersected(QRect(0, m.headerHeight, width(), height() - m.headerHeight));
    if (!rowsArea.isEmpty())
        painter.fillRect(rowsArea, guideShade(0));
    painter.setRenderHint(QPainter::Antialiasing);
    // The header is painted whole, but only when the area reaches into it.
    if (area.top() < m.headerHeight)
        paintHeader(painter, m);

    const auto [first, last] = m_grid.visibleRows();
    const int top = m.headerHeight + m.rulerHeight;
    painter.save();
    // Rows are clipped below the ruler, so a block never draws into the ruler or header.
    painter.setClipRegion(event->region().intersected(QRect(0, top, width(), height() - top)));
    for (int row = first; row < last; ++row) {
        const int y = top + (row - m_grid.topRow()) * m.rowHeight;
        // Rows outside the asked-for area are skipped without painting.
        if (!area.intersects(QRect(0, y, width(), m.rowHeight)))
            continue;
        paintRow(painter, m, row, y);
        paintChannel(painter, m, row, y);
    }
    painter.restore();
    // The clip is widened again for the ruler and the present-moment line, which reach over the
    // header's edge and across every row.
    painter.setClipRegion(event->region());
    if (area.intersects(QRect(0, m.headerHeight, width(), m.rulerHeight)))
        paintRuler(painter, m);

    // The present moment, across the ruler and every row.
    const qint64 now = m_grid.now();
    // The line is drawn only while the present lies inside the shown window.
    if (now >= m_grid.windowStart() && now < m_grid.windowEnd()) {
        const double x = m.columnWidth + (now - m_grid.windowStart()) * m.pixelsPerSecond;
        painter.setPen(QPen(AppColors::kRed, 2));
        painter.drawLine(QPointF(x, m.headerHeight + 6), QPointF(x, height()));
        QPolygonF marker;
        marker << QPointF(x - 7, m.headerHeight) << QPointF(x + 7, m.headerHeight) << QPointF(x, m.headerHeight + 9);
        painter.setBrush(AppColors::kRed);
        painter.setPen(Qt::NoPen);
        painter.drawPolygon(marker);
    }
    // Kept in microseconds for the last paint. Nothing else in this code reads it.
    m_lastPaintMicros = clock.nsecsElapsed() / 1000;
}

void GuideCanvas::paintHeader(QPainter &painter, const Metrics &m) const
{
    const QRect box(40, 18, width() - 80, m.headerHeight - 30);
    painter.fillRect(QRect(0, 0, width(), m.headerHeight), AppColors::black(35));
    const int row = m_grid.row();
    // With no channel list, or a focus outside it, the header shows only the "No channels" text.
    if (!m_channels || row < 0 || row >= m_channels->size()) {
        painter.setFont(m_headingFont);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, uiText("no_channels", "No channels"));
        return;
    }
    const ChannelModel &channel = *(*m_channels)[row];
    const GuideBlock &block = m_grid.focused();
    int y = box.top();

    const QFont &small = m_channelLineFont;
    painter.setFont(small);
    painter.setPen(AppColors::kHint);
    // A number of zero or less is left out of the line.
    const QString channelLine =
        (channel.number > 0 ? QString::number(channel.number) + QStringLiteral("  ") : QString()) + channel.title;
    const int smallHeight = QFontMetrics(small).height();
    painter.drawText(QRect(box.left(), y, box.width(), smallHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(small).elidedText(channelLine, Qt::ElideRight, box.width()));
    y += smallHeight + 4;

    const QString *title = titleOf(row, block);
    QString heading;
    if (title)
        heading = *title;
    else if (m_programmes.isLoading(channel.id))
        heading = m_loading;
    else
        heading = m_noInformation;
    const QFont &big = m_headingFont;
    painter.setFont(big);
    painter.setPen(Qt::white);
    const int bigHeight = QFontMetrics(big).height();
    painter.drawText(QRect(box.left(), y, box.width(), bigHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(big).elidedText(heading, Qt::ElideRight, box.width()));
    y += bigHeight + 2;

    // When, how long, and whether it can be watched again.
    const qint64 now = m_grid.now();
    QString when = QDateTime::fromSecsSinceEpoch(block.start).toString(QStringLiteral("ddd d MMM")) +
                   QStringLiteral("  ") + clockText(block.start) + QStringLiteral(" - ") + clockText(block.stop);
    if (!block.isGap())
        when += QStringLiteral("  (%1 min)").arg((block.stop - block.start + 59) / 60);
    QString state;
    // The tag says "On now" while the programme runs. It says "In the archive" once it has ended
    // and is archived. A future or gap block gets no tag.
    if (block.isGap())
        state.clear();
    else if (block.start <= now && now < block.stop)
        state = m_onNow;
    else if (block.stop <= now && block.archive)
        state = m_inArchive;
    painter.setFont(small);
    painter.setPen(AppColors::white(80));
    const int whenWidth = QFontMetrics(small).horizontalAdvance(when);
    painter.drawText(QRect(box.left(), y, box.width(), smallHeight), Qt::AlignLeft | Qt::AlignVCenter, when);
    if (!state.isEmpty()) {
        const int tagWidth = QFontMetrics(small).horizontalAdvance(state) + 20;
        const QRect tag(box.left() + whenWidth + 16, y, tagWidth, smallHeight);
        // A past programme's tag is amber with black text, and a running one's is red with white
        // text.
        painter.setBrush(block.stop <= now ? AppColors::kAmber : AppColors::kRed);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(tag, 6, 6);
        painter.setPen(block.stop <= now ? Qt::black : Qt::white);
        painter.drawText(tag, Qt::AlignCenter, state);
    }
    y += smallHeight + 6;

    if (const QByteArray *text = descriptionOf(row, block)) {
        const QString description = QString::fromUtf8(*text);
        painter.setFont(m_descriptionFont);
        painter.setPen(AppColors::white(70));
        // With details open the description may wrap to 8 lines, otherwise to 2. Both are also
        // limited by the space left in the box.
        guideDrawWrapped(painter, QRect(box.left(), y, box.width(), box.bottom() - y), description,
                         m_detailsOpen ? 8 : 2);
    }
}

void GuideCanvas::paintRuler(QPainter &painter, const Metrics &m) const
{
    const QRect ruler(0, m.headerHeight, width(), m.rulerHeight);
    painter.fillRect(ruler, AppColors::argb(0xFF1A1226));
    painter.setFont(m_rulerFont);
    // The day of the window's start in the channel column's corner.
    painter.setPen(Qt::white);
    painter.drawText(QRect(16, ruler.top(), m.columnWidth - 24, ruler.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QDateTime::fromSecsSinceEpoch(m_grid.windowStart()).toString(QStringLiteral("dddd d MMM")));
    const qint64 from = GuideGrid::floorTo(m_grid.windowStart(), GuideGrid::kSnap);
    // Ticks start at the kSnap boundary at or before the window start. The one before the start is
    // skipped, because it would land in the channel column.
    for (qint64 t = from; t < m_grid.windowEnd(); t += GuideGrid::kSnap) {
        if (t < m_grid.windowStart())
            continue;
        const int x = int(m.columnWidth + (t - m_grid.windowStart()) * m.pixelsPerSecond);
        painter.setPen(AppColors::white(30));
        painter.drawLine(x, ruler.bottom() - 8, x, ruler.bottom());
        // Midnight names the new day.
        const bool midnight = (t + localOffset(t)) % GuideGrid::kDay == 0;
        const QString label =
            midnight ? QDateTime::fromSecsSinceEpoch(t).toString(QStringLiteral("ddd ")) + clockText(t) : clockText(t);
        painter.setPen(AppColors::white(85));
        painter.drawText(QRect(x + 6, ruler.top(), 160, ruler.height()), Qt::AlignLeft | Qt::AlignVCenter, label);
    }
}

void GuideCanvas::paintRow(QPainter &painter, const Metrics &m, int row, int y) const
{
    const qint64 from = m_grid.windowStart();
    const qint64 to = m_grid.windowEnd();
    const qint64 now = m_grid.now();
    const bool focusedRow = row == m_grid.row();
    const QFont &titleFont = m_blockTitleFont;
    const QFont &timeFont = m_blockTimeFont;
    const QFontMetrics titleMetrics(titleFont);
    const bool loading = m_channels && m_programmes.isLoading((*m_channels)[row]->id);
    for (const GuideBlock &block : m_grid.blocks(row, from, to)) {
        // Blocks are cut to the window, so a programme that began before the window starts at the
        // channel column's edge.
        const double left = m.columnWidth + (std::max(block.start, from) - from) * m.pixelsPerSecond;
        const double right = m.columnWidth + (std::min(block.stop, to) - from) * m.pixelsPerSecond;
        // Inset 1 px on each side and 2 px top and bottom, so neighbours show a seam. A very short
        // block still gets 1 px.
        const QRectF cell(left + 1, y + 2, std::max(1.0, right - left - 2), m.rowHeight - 4);
        const bool focused = focusedRow && block == m_grid.focused();
        const bool past = block.stop <= now;
        const bool onNow = block.start <= now && now < block.stop;
        // Opaque shades of the rows' colour, so that a title too long for its block can fade out.
        QColor fill = block.isGap() ? guideShade(4) : past ? guideShade(8) : guideShade(13);
        if (onNow && !block.isGap())
            fill = guideShade(19);
        if (focused)
            fill = AppColors::kFocusRed;
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(cell, 5, 5);
        if (block.archive && past && !block.isGap()) {
            // Kept in the archive: an amber bar along the foot and a small play mark.
            painter.setBrush(AppColors::kAmber);
            painter.drawRect(QRectF(cell.left() + 4, cell.bottom() - 4, cell.width() - 8, 3));
            // The play mark needs a block wider than 40 px. Narrower archived blocks get only the
            // bar.
            if (cell.width() > 40) {
                const double cx = cell.right() - 14;
                const double cy = cell.top() + 12;
                QPolygonF play;
                play << QPointF(cx - 4, cy - 6) << QPointF(cx - 4, cy + 6) << QPointF(cx + 6, cy);
                painter.drawPolygon(play);
            }
        }
        // Blocks under 24 px wide get their colour but no text.
        if (cell.width() < 24)
            continue;
        // The right padding widens to 24 px for an archived past block, to leave room for the play
        // mark.
        const QRectF text = cell.adjusted(10, 4, -(block.archive && past ? 24 : 8), -6);
        const QString *title = titleOf(row, block);
        QString words;
        if (title)
            words = *title;
        else if (loading)
            words = QStringLiteral("...");
        else
            words = m_noInformation;
        painter.setPen(block.isGap() && !focused ? AppColors::kHint : QColor(Qt::white));
        const QRectF titleBox(text.left(), text.top(), text.width(), titleMetrics.height());
        drawFitted(painter, titleBox, words, titleFont, 't', fill);
        // Start and stop times are drawn only for real programmes, and only when the text box is
        // at least two title lines tall.
        if (!block.isGap() && text.height() >= titleMetrics.height() * 2) {
            painter.setPen(focused ? AppColors::white(90) : AppColors::white(55));
            drawFitted(painter,
                       QRectF(text.left(), titleBox.bottom() + 2, text.width(), QFontMetrics(timeFont).height()),
                       clockText(block.start) + QStringLiteral(" - ") + clockText(block.stop), timeFont, 's', fill);
        }
    }
}

void GuideCanvas::paintChannel(QPainter &painter, const Metrics &m, int row, int y) const
{
    if (!m_channels || row >= m_channels->size())
        return;
    const ChannelModel &channel = *(*m_channels)[row];
    const QRect cell(0, y, m.columnWidth, m.rowHeight);
    const bool focused = row == m_grid.row();
    // The channel cell is opaque and painted after the row's blocks, so it covers any block drawn
    // under the column.
    const QColor cellColour = focused ? AppColors::argb(0xFF3A1830) : AppColors::argb(0xFF17111F);
    painter.fillRect(cell, cellColour);
    painter.fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), AppColors::white(8));
    if (focused)
        painter.fillRect(QRect(cell.left(), cell.top(), 4, cell.height()), AppColors::kFocusRed);
    const QFont &numberFont = m_numberFont;
    painter.setFont(numberFont);
    painter.setPen(Qt::white);
    // The number column is as wide as five zeros, so numbers up to five digits right-align in one
    // column.
    const int numberWidth = QFontMetrics(numberFont).horizontalAdvance(QStringLiteral("00000"));
    painter.drawText(QRect(12, y, numberWidth, m.rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                     channel.number > 0 ? QString::number(channel.number) : QString());
    const int logoX = 12 + numberWidth + 12;
    const int logoHeight = m.rowHeight - 24;
    // The logo box is 4:3, with its height the row height less 24. For example, a 72 px row gives
    // 64 by 48.
    const QRect logoBox(logoX, y + 12, logoHeight * 4 / 3, logoHeight);
    const QImage logo = logoOf(channel);
    if (!logo.isNull()) {
        const QSize fitted = logo.size().scaled(logoBox.size(), Qt::KeepAspectRatio);
        painter.drawImage(
            QRect(QPoint(logoBox.center().x() - fitted.width() / 2, logoBox.center().y() - fitted.height() / 2),
                  fitted),
            logo);
    } else {
        const QSize wanted = (QSizeF(logoBox.size()) * 0.7).toSize();
        if (m_standInLogo.isNull() || m_standInLogoBox != wanted) {
            m_standInLogo = AssetImages::pixmap(QStringLiteral("logo.png"))
                                .scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            m_standInLogoBox = wanted;
        }
        painter.drawPixmap(logoBox.center().x() - m_standInLogo.width() / 2,
                           logoBox.center().y() - m_standInLogo.height() / 2, m_standInLogo);
    }
    const QFont &nameFont = m_nameFont;
    const int nameX = logoBox.right() + 12;
    // A long channel name fades into the cell's own colour.
    drawFitted(painter, QRectF(nameX, y, m.columnWidth - nameX - 10, m.rowHeight), channel.title, nameFont, 'n',
               cellColour);
}

bool GuideCanvas::hitTest(const QPointF &point, int *row, qint64 *time) const
{
    const Metrics m = metrics();
    const int top = m.headerHeight + m.rulerHeight;
    // Points over the header, the ruler or the channel column hit nothing.
    if (point.y() < top || point.x() < m.columnWidth)
        return false;
    *row = m_grid.topRow() + int((point.y() - top) / m.rowHeight);
    *time = m_grid.windowStart() + qint64((point.x() - m.columnWidth) / m.pixelsPerSecond);
    // For example, with rows starting at 240 px, 72 px rows and topRow 10, a point at y 400 gives
    // row 10 + 160 / 72 = 12. Both outputs are written even when the row is past the last one and
    // false is returned.
    return *row < m_grid.rowCount();
}

void GuideCanvas::mousePressEvent(QMouseEvent *event)
{
    int row = 0;
    qint64 time = 0;
    if (event->button() == Qt::LeftButton && hitTest(event->position(), &row, &time))
        emit clickedAt(row, time);
    // The event is accepted even when nothing was hit.
    event->accept();
}

void GuideCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    int row = 0;
    qint64 time = 0;
    if (event->button() == Qt::LeftButton && hitTest(event->position(), &row, &time))
        emit doubleClickedAt(row, time);
    event->accept();
}

void GuideCanvas::wheelEvent(QWheelEvent *event)
{
    // A wheel step (120) is a row, or a quarter of an hour with Shift. Some systems turn
    // Shift+wheel into a sideways wheel; both mean time.
    const QPoint delta = event->angleDelta();
    const bool sideways = (event->modifiers() & Qt::ShiftModifier) || (delta.y() == 0 && delta.x() != 0);
    const int amount = delta.y() != 0 ? delta.y() : delta.x();
    // A partial step, such as a touchpad's small delta, counts as one step in its direction. For
    // example, 240 gives 2 steps and 30 gives 1.
    const int steps = amount / 120 != 0 ? amount / 120 : (amount > 0 ? 1 : amount < 0 ? -1 : 0);
    if (steps != 0) {
        // The signs are reversed, so wheeling away from the user gives negative rows or earlier
        // times. With time, 2 steps become -1800 seconds.
        if (sideways)
            emit wheelTime(-steps * 15 * 60);
        else
            emit wheelRows(-steps);
    }
    event->accept();
}

void GuideCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Sent after the base handling, so the new size is already in place when it arrives.
    emit resized();
}
