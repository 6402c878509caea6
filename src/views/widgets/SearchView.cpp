/*
 * Paints a rounded search box with a magnifier and places a frameless line edit inside it; each
 * user edit goes through send() to the episode controller for the kind episod, otherwise to the
 * content controller. The field's first text comes from the content controller's state in the
 * constructor, or from the episode controller in setEpisodsBloc(). Options drive both
 * resizeEvent(), which places the field, and paintEvent(), which draws the box and icon, so the
 * two must stay in step.
 */
#include "views/widgets/SearchView.h"

#include "blocs/content/ContentBloc.h"
#include "blocs/episods/EpisodsBloc.h"
#include "repositories/util/UtilRepository.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"

#include <QPainter>
#include <QPainterPath>

// Delegates with default Options.
SearchView::SearchView(ContentsType kind, bool inContents, std::shared_ptr<ContentBloc> bloc, QWidget *parent)
    : SearchView(kind, inContents, std::move(bloc), Options{}, parent)
{
}

SearchView::SearchView(ContentsType kind, bool inContents, std::shared_ptr<ContentBloc> bloc, Options options,
                       QWidget *parent)
    : QWidget(parent), m_kind(kind), m_inContents(inContents), m_bloc(std::move(bloc)), m_options(options),
      m_field(new QLineEdit(this))
{
    setFixedHeight(m_options.boxHeight);
    // Focusing the view puts the keyboard focus in the field.
    setFocusProxy(m_field);
    m_field->setFrame(false);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    const AppFonts::TextStyle style = AppFonts::textDarkTheme(AppFonts::Style::BodyLarge).withSize(16);
    m_field->setFont(style.font());
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; }"));
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::PlaceholderText, AppColors::white(54));
    m_field->setPalette(palette);
    m_field->setPlaceholderText(UtilRepository::getText(QStringLiteral("search"), QStringLiteral("Search")) +
                                QStringLiteral("..."));
    // The kind episod is left out here: its text is set by setEpisodsBloc().
    if (m_bloc && m_kind != ContentsType::episod) {
        const ContentState &state = m_bloc->state();
        m_field->setText(m_inContents ? state.searchTitle : state.secondSearchTitle);
    }
    // textEdited fires only on user edits, not on setText(), so restoring a saved text does not
    // send it back.
    connect(m_field, &QLineEdit::textEdited, this, &SearchView::send);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (m_options.releaseFocusOnEnter)
            m_field->clearFocus();
    });
}

void SearchView::setEpisodsBloc(std::shared_ptr<EpisodsBloc> bloc)
{
    m_episods = std::move(bloc);
    if (m_episods && m_kind == ContentsType::episod)
        m_field->setText(m_episods->state().searchTitle);
}

void SearchView::setText(const QString &text)
{
    m_field->setText(text);
    // Sent by hand because QLineEdit::setText() does not emit textEdited.
    send(text);
}

void SearchView::send(const QString &text)
{
    // For episod with no episode controller set, edits go nowhere.
    if (m_kind == ContentsType::episod) {
        if (m_episods)
            m_episods->searchTitle(text);
    } else if (m_bloc) {
        m_bloc->searchTitle(m_inContents, text);
    }
}

void SearchView::resizeEvent(QResizeEvent *)
{
    const int top = m_options.topPadding;
    const int h = height() - top;
    // Half the height is the corner radius, so the text starts past the rounded end. With the
    // defaults (height 44, icon 22, no padding) side is 22 and icon 32: the field starts at 48 and
    // is width minus 70 wide.
    const int side = height() / 2;
    const int icon = m_options.iconSize + 10 + m_options.iconRightPadding;
    if (m_options.iconAtStart)
        m_field->setGeometry(side + icon - 6, top, std::max(0, width() - 2 * side - icon + 6), h);
    else
        m_field->setGeometry(side, top, std::max(0, width() - 2 * side - icon), h);
}

void SearchView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the 1-pixel pen falls on pixel centres and is not clipped at the
    // edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(AppColors::white(8));
    painter.drawRoundedRect(box, radius, radius);

    // A magnifier: a ring and its handle.
    const int s = m_options.iconSize;
    // At the start the icon begins one radius in; at the end its right edge is one radius plus
    // iconRightPadding from the right.
    const qreal x = m_options.iconAtStart ? radius : width() - radius - s - m_options.iconRightPadding;
    const QRectF icon(x, (height() - s) / 2.0 - m_options.iconBottomPadding / 2.0, s, s);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2));
    // The ring fills the top-left 70% of the icon square; the handle runs from 0.6 of the square
    // (ring centre 0.35 plus 0.25), about the ring's edge, to its bottom-right corner: for size
    // 22, from 13.2 to 22.
    const QRectF ring(icon.left(), icon.top(), s * 0.7, s * 0.7);
    painter.drawEllipse(ring);
    painter.drawLine(ring.center() + QPointF(s * 0.25, s * 0.25), icon.bottomRight());
}
