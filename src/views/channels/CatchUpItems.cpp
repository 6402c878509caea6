/*
 * Backs the catch-up screen's two lists: a day model of date strings and a programme model of
 * shared programme records, each holding a selected row, plus a delegate per list that paints it.
 * The delegates read selection and on-air state back from their model through index.model(), so
 * the selection is painted by hand rather than by the view. Changing the selection repaints only
 * the old and new rows.
 */
#include "views/channels/CatchUpItems.h"

#include "repositories/util/DatePattern.h"
#include "repositories/util/UtilRepository.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/ProgramBanner.h"
#include "views/widgets/TextLines.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

// Emits dataChanged for one row so the view repaints it; out-of-range rows, such as the -1 of no
// selection, are skipped.
void touch(QAbstractListModel &model, int row)
{
    if (row >= 0 && row < model.rowCount())
        emit model.dataChanged(model.index(row), model.index(row));
}

// Starts from the painter's current font and sets the app's family, a pixel size and a weight.
QFont font(const QPainter &painter, int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont f = painter.font();
    f.setFamily(AppFonts::family());
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

QDateTime dayStart(const QString &day)
{
    // An unparsable string gives an invalid date and so an invalid date-time; the callers'
    // patterns read only its date parts.
    return QDateTime(QDate::fromString(day, Qt::ISODate), QTime(12, 0));
}

} // namespace

// ---- models ---------------------------------------------------------------------------------

void CatchUpDayModel::setDays(const QStringList &days)
{
    beginResetModel();
    m_days = days;
    endResetModel();
}

void CatchUpDayModel::setSelected(int row)
{
    // Repaints both rows: moving from 2 to 5 touches row 2, then row 5.
    const int old = m_selected;
    m_selected = row;
    touch(*this, old);
    touch(*this, row);
}

int CatchUpDayModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_days.size());
}

QVariant CatchUpDayModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= m_days.size())
        return {};
    return m_days.at(index.row());
}

void CatchUpProgramModel::setPrograms(const QList<std::shared_ptr<ProgramModel>> &programs, const QString &onAirId)
{
    beginResetModel();
    m_programs = programs;
    m_onAirId = onAirId;
    endResetModel();
}

void CatchUpProgramModel::setSelected(int row)
{
    const int old = m_selected;
    m_selected = row;
    touch(*this, old);
    touch(*this, row);
}

std::shared_ptr<ProgramModel> CatchUpProgramModel::at(int row) const
{
    // Null outside the list, which the delegate takes as nothing to draw.
    return row >= 0 && row < m_programs.size() ? m_programs.at(row) : nullptr;
}

bool CatchUpProgramModel::isOnAir(int row) const
{
    const auto program = at(row);
    // A null on-air id, as given when there is no current programme, marks no row even if a
    // record's id is empty.
    return program && !m_onAirId.isNull() && program->id == m_onAirId;
}

int CatchUpProgramModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_programs.size());
}

QVariant CatchUpProgramModel::data(const QModelIndex &index, int role) const
{
    const auto program = at(index.row());
    if (!program || role != Qt::DisplayRole)
        return {};
    return UtilRepository::decodeBase64(program->title);
}

// ---- day rows -------------------------------------------------------------------------------

QString CatchUpDayItem::weekdayText(const QString &day)
{
    return DatePattern::format(dayStart(day), QStringLiteral("EEEE"));
}

QString CatchUpDayItem::dateText(const QString &day)
{
    return DatePattern::format(dayStart(day), QStringLiteral("MMM dd"), QLocale(QLocale::English));
}

void CatchUpDayItem::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const CatchUpDayModel *>(index.model());
    const bool selected = model && model->selected() == index.row();
    // With kHeight 60 and kGap 7 the size hint is 74, and taking the gap off above and below
    // leaves the 60-pixel band that is painted.
    const QRect row = option.rect.adjusted(0, kGap, 0, -kGap);
    const QString day = index.data().toString();
    painter->save();
    if (option.state.testFlag(QStyle::State_MouseOver))
        painter->fillRect(row, AppColors::white(8));
    // Text box inset 30 left, 20 right and 4 top and bottom: 52 high, split into two halves of 26
    // for the weekday and the date.
    const QRect text = row.adjusted(30, 4, -20, -4);
    painter->setPen(Qt::white);
    painter->setFont(font(*painter, 16));
    painter->drawText(QRect(text.left(), text.top(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                      weekdayText(day));
    painter->setFont(font(*painter, 18, QFont::Medium));
    painter->setPen(selected ? AppColors::kAmber : QColor(Qt::white));
    painter->drawText(QRect(text.left(), text.center().y(), text.width(), text.height() / 2),
                      Qt::AlignLeft | Qt::AlignVCenter, dateText(day));
    painter->restore();
}

QSize CatchUpDayItem::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), kHeight + 2 * kGap};
}

// ---- programme rows -------------------------------------------------------------------------

void CatchUpProgramItem::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const CatchUpProgramModel *>(index.model());
    const auto program = model ? model->at(index.row()) : nullptr;
    if (!program)
        return;
    const bool selected = model->selected() == index.row();
    // Two pixels off top and bottom leave a gap between rows: 104 high gives a 100-pixel band, and
    // the inner box inset by 10 is 80 high.
    const QRectF row = QRectF(option.rect).adjusted(0, 2, 0, -2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state.testFlag(QStyle::State_MouseOver))
        painter->fillRect(row, AppColors::white(6));
    if (selected) {
        painter->setPen(QPen(AppColors::kAmber, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(row.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    const QRectF inner = row.adjusted(10, 10, -10, -10);

    bool ok = false;
    // An unparsable start stamp leaves the time empty instead of showing a wrong clock.
    const qint64 start = program->startTimestamp.toLongLong(&ok);
    const QString time = ok ? ProgramBanner::clockText(start, m_clockPattern) : QString();
    painter->setFont(font(*painter, 15));
    painter->setPen(Qt::white);
    // The time column is as wide as a sample clock in this font plus 4, so titles line up across
    // rows whatever each start time is.
    const qreal timeWidth = QFontMetricsF(painter->font()).horizontalAdvance(QStringLiteral("00:00 AM")) + 4;
    painter->drawText(QRectF(inner.left(), inner.top(), timeWidth, 24), Qt::AlignLeft | Qt::AlignVCenter, time);

    qreal x = inner.left() + timeWidth + 20;
    const qreal right = inner.right();
    const QRectF titleLine(x, inner.top(), right - x, 24);
    if (model->isOnAir(index.row())) {
        // Badge 40 by 20, centred on the 24-pixel title line; the title starts 5 pixels after the
        // badge or the clock icon.
        const QRectF badge(x, titleLine.center().y() - 10, kBadgeWidth, 20);
        QPainterPath path;
        path.addRoundedRect(badge, 3, 3);
        painter->fillPath(path, AppColors::kRed);
        painter->setFont(font(*painter, 12, QFont::Medium));
        painter->drawText(badge, Qt::AlignCenter, QStringLiteral("Live"));
        x = badge.right() + 5;
    } else if (program->hasArchive) {
        const QRectF clock(x, titleLine.center().y() - 7.5, 15, 15);
        painter->drawPixmap(clock.toRect(), AssetImages::pixmap(QStringLiteral("timmer.png")));
        x = clock.right() + 5;
    }
    painter->setFont(font(*painter, 17, QFont::Medium));
    const QString title = UtilRepository::decodeBase64(program->title);
    painter->drawText(QRectF(x, titleLine.top(), right - x, titleLine.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(painter->font()).elidedText(title, Qt::ElideRight, right - x));
    painter->setFont(font(*painter, 14));
    painter->setPen(AppColors::white(60));
    // The description starts under the title's column start, not after the badge, with a height
    // equal to what the inner box has below the title line: 56 pixels in an 80-pixel box.
    const qreal textLeft = inner.left() + timeWidth + 20;
    TextLines::draw(*painter,
                    QRectF(textLeft, titleLine.bottom() + 3, right - textLeft, inner.bottom() - titleLine.bottom()),
                    UtilRepository::decodeBase64(program->description), 3);
    painter->restore();
}

QSize CatchUpProgramItem::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), kHeight};
}
