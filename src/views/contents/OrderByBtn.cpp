/*
 * A drop-down button that paints the current sort order and opens a popup list of every order.
 * Picking a row hides the popup and passes that row to choose, which stores it as m_index,
 * repaints the face and runs the action with the index. m_index starts at 0, so the first order is
 * shown until choose runs. Hovering sets m_hovered, which makes the painted face taller and
 * switches its fill.
 */
#include "views/contents/OrderByBtn.h"

#include "repositories/util/UtilRepository.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"

#include <QEnterEvent>
#include <QFrame>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace {
const QColor kFill = AppColors::argb(0xFF591A72);
const QColor kHoverFill = AppColors::argb(0xFF6E3B83);
} // namespace

QStringList OrderByBtn::orderTexts()
{
    // The position in this list is the index the action receives; choosing "Order by rating", for
    // example, passes 2.
    return {
        UtilRepository::getText(QStringLiteral("order_by_number"), QStringLiteral("Order by number")),
        UtilRepository::getText(QStringLiteral("order_by_added"), QStringLiteral("Order by added")),
        UtilRepository::getText(QStringLiteral("order_by_rating"), QStringLiteral("Order by rating")),
        UtilRepository::getText(QStringLiteral("sort_a_z"), QStringLiteral("Order by A-Z")),
        UtilRepository::getText(QStringLiteral("sort_z_a"), QStringLiteral("Order by Z-A")),
    };
}

OrderByBtn::OrderByBtn(std::function<void(int)> action, QWidget *parent)
    : QAbstractButton(parent), m_action(std::move(action)), m_texts(orderTexts()), m_menu(new QFrame(this, Qt::Popup)),
      m_list(new QListWidget(m_menu))
{
    setCursor(Qt::PointingHandCursor);
    // The button never takes keyboard focus; it is driven by the mouse or by calling choose and
    // openMenu.
    setFocusPolicy(Qt::NoFocus);
    // Fixed at the hovered height so the taller hovered face never changes the layout; paintEvent
    // centres the 60 px face inside these 65 px.
    setFixedSize(kWidth, kHoveredHeight);
    setFont(AppFonts::textDarkTheme(AppFonts::Style::TitleSmall).withSize(15).font());

    m_menu->setObjectName(QStringLiteral("orderByMenu"));
    m_menu->setStyleSheet(QStringLiteral("#orderByMenu { background: #591A72; border: 1.5px solid #FFC107;"
                                         " border-radius: 8px; }"
                                         "QListWidget { background: transparent; border: none; color: white;"
                                         " outline: 0; }"
                                         "QListWidget::item { height: 50px; padding-left: 12px; }"
                                         "QListWidget::item:hover { background: #6E3B83; }"));
    auto *layout = new QVBoxLayout(m_menu);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_list);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFont(font());
    // Each entry's row equals its index in m_texts, which is what the click handler maps back with
    // row().
    for (const QString &text : m_texts) {
        auto *entry = new QListWidgetItem(text, m_list);
        entry->setSizeHint(QSize(kWidth - 20, kEntryHeight));
    }
    // With five orders this is 5 × 50 + 4 = 254, under the 280 cap; the cap only applies from six
    // entries (304). The extra 4 covers the layout's 2 px margins above and below.
    const int listHeight = int(m_texts.size()) * kEntryHeight + 4;
    m_menu->setFixedSize(kWidth, std::min(kMenuMaxHeight, listHeight));
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *entry) {
        // The popup is hidden before the action runs, so the action sees it closed.
        m_menu->hide();
        choose(m_list->row(entry));
    });
    connect(this, &QAbstractButton::clicked, this, &OrderByBtn::openMenu);
}

OrderByBtn::~OrderByBtn() = default;

void OrderByBtn::choose(int index)
{
    // Out-of-range rows, including -1, leave the order and the action untouched.
    if (index < 0 || index >= m_texts.size())
        return;
    m_index = index;
    update();
    if (m_action)
        m_action(index);
}

void OrderByBtn::openMenu()
{
    // The menu drops from 10 above the button's lower edge, over the grid below it.
    const QPoint at = mapToGlobal(QPoint(0, height() - 10));
    m_menu->move(at);
    // Highlights the active order each time the menu opens.
    m_list->setCurrentRow(m_index);
    m_menu->show();
}

bool OrderByBtn::isMenuOpen() const
{
    return m_menu->isVisible();
}

void OrderByBtn::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void OrderByBtn::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void OrderByBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Hovered, the face fills all 65 px; otherwise it is 60 high, placed at y = (65 − 60) / 2 = 2.
    const int h = m_hovered ? kHoveredHeight : kHeight;
    const QRect face(0, (height() - h) / 2, width(), h);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_hovered ? kHoverFill : kFill);
    painter.drawRoundedRect(face, 6, 6);
    painter.setPen(Qt::white);
    painter.setFont(font());
    // The text is inset 14 on the left and 34 on the right, leaving room for the arrow centred 18
    // px from the face's right edge; longer names are elided.
    const QRect text = face.adjusted(14, 0, -34, 0);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(m_texts.value(m_index), Qt::ElideRight, text.width()));
    // The drop-down arrow.
    const QPointF c(face.right() - 18, face.center().y());
    // A downward triangle 12 px wide and 7 px tall.
    const QPolygonF arrow{c + QPointF(-6, -3), c + QPointF(6, -3), c + QPointF(0, 4)};
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow);
}
