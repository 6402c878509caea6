/*
 * Builds the app's dialogs on a painted DialogBox. showAlertDialog stacks a title bar over a
 * padded content holder, showYesNoAlertDialog centres a title, a message and two buttons, and
 * showProgressing holds only the spinner. Each hands its box to a new DialogOverlay, presents it
 * over the context and returns the overlay so the caller can dismiss it. The lock alert wraps a
 * PinCodeWidget in an alert dialog. Toasts, a window-height test and drag-scrolling setup complete
 * the helpers.
 */
#include "views/widgets/Popups.h"

#include "repositories/util/UtilRepository.h"
#include "views/theme/AppColors.h"
#include "views/widgets/DialogOverlay.h"
#include "views/widgets/LoadingWidget.h"
#include "views/widgets/NormalBtn.h"
#include "views/widgets/PinCodeWidget.h"
#include "views/widgets/Toast.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScroller>
#include <QVBoxLayout>

namespace {

// The box of every dialog: dark purple, white border 1.5 wide, corners rounded by 8.
class DialogBox final : public QWidget {
public:
    DialogBox(int width, int height)
    {
        setFixedSize(width, height);
        // Stylesheet backgrounds stay off; paintEvent draws the whole box.
        setAttribute(Qt::WA_StyledBackground, false);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(AppColors::kDialogBackground);
        // Shrinking the rectangle by half the 1.5 pen keeps the whole border inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
    }
};

// The title bar with its bottom rule; the rule is transparent when switched off.
class TitleBar final : public QWidget {
public:
    TitleBar(const QString &title, const Popups::AlertOptions &options)
    {
        // The bar is fixed at 55 high, with 15 padding on top, left and right and none below, so
        // the title sits just above the rule at the bottom edge.
        setFixedHeight(55);
        m_border = options.titleBorder;
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(15, 15, 15, 0);
        auto *label = new QLabel(title, this);
        label->setObjectName(QStringLiteral("dialogTitle"));
        const AppFonts::TextStyle style =
            options.titleStyle.value_or(AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).withSize(18));
        label->setFont(style.font());
        // HexArgb keeps the style colour's alpha in the stylesheet.
        label->setStyleSheet(QStringLiteral("color: %1;").arg(style.colour.name(QColor::HexArgb)));
        label->setAlignment(options.titleAlignment | Qt::AlignVCenter);
        layout->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_border)
            return;
        QPainter p(this);
        // The rule is a 1.5-high strip along the bottom edge of the bar.
        p.fillRect(QRectF(0, height() - 1.5, width(), 1.5), Qt::white);
    }

private:
    bool m_border = true;
};

QLabel *styledLabel(const QString &text, AppFonts::Style style, QWidget *parent)
{
    // Labels are centred and word-wrapped, so long titles and messages break across lines within
    // the 600-wide box.
    auto *label = new QLabel(text, parent);
    label->setFont(AppFonts::textDarkTheme(style).font());
    label->setStyleSheet(QStringLiteral("color: white;"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

namespace Popups {

DialogOverlay *showAlertDialog(QWidget *context, const QString &title, QWidget *content, int width, int height,
                               const AlertOptions &options)
{
    auto *box = new DialogBox(width, height);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TitleBar(title, options));
    column->addSpacing(10);
    auto *holder = new QWidget(box);
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(options.contentPadding);
    // Adding content to the holder's layout reparents it into the box. With null content the
    // holder stays empty but still takes the remaining height.
    if (content)
        holderLayout->addWidget(content);
    // With stretch 1 the holder gets the height left under the title bar and the 10 spacing: in a
    // 350-high box that is 285, before the content padding.
    column->addWidget(holder, 1);

    auto *overlay = new DialogOverlay(box);
    overlay->present(context);
    return overlay;
}

DialogOverlay *showYesNoAlertDialog(QWidget *context, const QString &title, const QString &message, int height,
                                    std::function<void()> onYes, std::function<void()> onCancel)
{
    auto *box = new DialogBox(600, height);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(20, 0, 20, 0);
    column->setSpacing(0);
    // Stretches above and below centre the block vertically. The width is always 600, and only the
    // height is chosen by the caller.
    column->addStretch(1);
    column->addWidget(styledLabel(title, AppFonts::Style::HeadlineMedium, box));
    column->addSpacing(20);
    column->addWidget(styledLabel(message, AppFonts::Style::BodyLarge, box));
    column->addSpacing(40);
    auto *row = new QHBoxLayout();
    row->addStretch(1);
    auto *yes = new NormalBtn(
        dialogButtonOptions(UtilRepository::getText(QStringLiteral("yes"), QStringLiteral("YES")), 150), box);
    auto *no = new NormalBtn(
        dialogButtonOptions(UtilRepository::getText(QStringLiteral("no"), QStringLiteral("NO")), 150), box);
    yes->setObjectName(QStringLiteral("yesButton"));
    no->setObjectName(QStringLiteral("noButton"));
    row->addWidget(yes);
    row->addSpacing(100);
    row->addWidget(no);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);

    auto *overlay = new DialogOverlay(box);
    // Enter answers YES, as the click a question like "Stop Playback?" expects; arrows choose.
    overlay->setChoices({yes, no}, 0);
    overlay->setObjectName(QStringLiteral("yesNoDialog"));
    // Both handlers check isDismissed, so a second click, or a click on the other button after the
    // first, runs no callback. YES dismisses before onYes runs; NO runs onCancel before
    // dismissing.
    QObject::connect(yes, &NormalBtn::clicked, overlay, [overlay, onYes] {
        if (overlay->isDismissed())
            return;
        overlay->dismiss();
        if (onYes)
            onYes();
    });
    QObject::connect(no, &NormalBtn::clicked, overlay, [overlay, onCancel] {
        if (overlay->isDismissed())
            return;
        if (onCancel)
            onCancel();
        overlay->dismiss();
    });
    overlay->present(context);
    return overlay;
}

Toast *showToast(QWidget *context, const QString &text, int bottomPadding, int width)
{
    // The toast belongs to the context's top-level window, not the context itself. A null context
    // gives a null host.
    QWidget *host = context ? context->window() : nullptr;
    return new Toast(host, text, bottomPadding, width);
}

DialogOverlay *showProgressing(QWidget *context)
{
    auto *box = new QWidget();
    box->setFixedSize(LoadingWidget::kSize, LoadingWidget::kSize);
    // The spinner is the only child of a box exactly its size.
    new LoadingWidget(box);
    auto *overlay = new DialogOverlay(box);
    overlay->present(context);
    return overlay;
}

DialogOverlay *showLockAlert(QWidget *context, std::shared_ptr<PinGuard> guard, std::function<void()> action)
{
    QString title = UtilRepository::getText(QStringLiteral("parent_control"), QStringLiteral("Parent control"));
    // Colons are removed from the translated title before it is upper-cased.
    title.remove(QLatin1Char(':'));
    // The PIN widget starts without a parent. showAlertDialog's layout adopts it into the dialog
    // box.
    auto *pin = new PinCodeWidget(std::move(guard), std::move(action));
    return showAlertDialog(context, title.toUpper(), pin, 400, 350);
}

bool isFullScreen(const QWidget *context)
{
    const QWidget *window = context ? context->window() : nullptr;
    // A null context, or a window exactly 720 high, gives false. A window 1080 high gives true.
    return window && window->height() > 720;
}

void setScrollBehavior(QWidget *scrollArea)
{
    QWidget *target = scrollArea;
    if (auto *area = qobject_cast<QAbstractScrollArea *>(scrollArea))
        target = area->viewport();
    if (auto *view = qobject_cast<QAbstractItemView *>(scrollArea))
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Touch and trackpad gestures already scroll; the left mouse button drags as well.
    QScroller::grabGesture(target, QScroller::LeftMouseButtonGesture);
    QScrollerProperties props = QScroller::scroller(target)->scrollerProperties();
    // With both overshoot factors at zero, a drag or flick stops at the ends of the content
    // instead of moving past them.
    props.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.0);
    props.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0.0);
    QScroller::scroller(target)->setScrollerProperties(props);
}

} // namespace Popups
