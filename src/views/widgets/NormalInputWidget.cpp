/*
 * Builds a titled line edit inside a styled frame, with an error label beneath it and, for hidden
 * fields, a reveal button inside the frame. The reveal button's toggled signal changes its own
 * tooltip and switches the edit between password and normal echo. Validity is one flag: setValid
 * and setError change it, and restyle re-applies the frame's stylesheet so the border follows it.
 * The edit's returnPressed and textChanged are re-emitted as this widget's own signals.
 */
#include "views/widgets/NormalInputWidget.h"

#include "repositories/util/UtilRepository.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// An eye, struck through while the characters are hidden. Checked means shown.
class RevealButton final : public QAbstractButton {
public:
    explicit RevealButton(QWidget *parent) : QAbstractButton(parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(30, 26);
        retitle();
        // Each toggle refreshes the tooltip and accessible name, so they name the next action:
        // hide while shown, show while hidden.
        connect(this, &QAbstractButton::toggled, this, [this] { retitle(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The button draws its whole look itself, so keyboard focus shows only through this amber
        // ring.
        if (hasFocus()) {
            p.setPen(QPen(AppColors::kAmber, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
        }
        const QPointF c = QRectF(rect()).center();
        QPainterPath eye;
        eye.moveTo(c.x() - 10, c.y());
        // Two quadratic curves through points 10 left and right of the centre, bulging 9 up and
        // down, form the eye outline. The filled circle of radius 2.5 is the pupil.
        eye.quadTo(c.x(), c.y() - 9, c.x() + 10, c.y());
        eye.quadTo(c.x(), c.y() + 9, c.x() - 10, c.y());
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(eye);
        p.setBrush(Qt::white);
        p.drawEllipse(c, 2.5, 2.5);
        if (!isChecked())
            p.drawLine(QPointF(c.x() - 9, c.y() + 7), QPointF(c.x() + 9, c.y() - 7));
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return and Enter click here. Every other key, Space included, goes to QAbstractButton's
        // own handling.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    void retitle()
    {
        setToolTip(isChecked()
                       ? UtilRepository::getText(QStringLiteral("hide_password"), QStringLiteral("Hide password"))
                       : UtilRepository::getText(QStringLiteral("show_password"), QStringLiteral("Show password")));
        // The accessible name follows the tooltip, so assistive tools announce the same action the
        // tooltip shows.
        setAccessibleName(toolTip());
        update();
    }
};

} // namespace

NormalInputWidget::NormalInputWidget(const QString &title, const QString &hint, bool hideCharacters, QWidget *parent)
    : QWidget(parent), m_title(new QLabel(title, this)), m_box(new QFrame(this)), m_edit(new QLineEdit(m_box)),
      m_error(new QLabel(this))
{
    const AppFonts::TextStyle body = AppFonts::textDarkTheme(AppFonts::Style::BodyLarge);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_title->setFont(body.font());
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    layout->addWidget(m_title);

    m_box->setObjectName(QStringLiteral("inputBox"));
    // The box is fixed at 40 high. The edit's height within it comes from the layout margins set
    // below.
    m_box->setFixedHeight(40);
    auto *boxLayout = new QHBoxLayout(m_box);
    // The field sits low in the box: no top padding, 10 below.
    boxLayout->setContentsMargins(10, 0, 10, 10);
    boxLayout->addWidget(m_edit);
    layout->addWidget(m_box);

    m_error->setObjectName(QStringLiteral("fieldError"));
    const AppFonts::TextStyle small = AppFonts::textDarkTheme(AppFonts::Style::BodySmall).withSize(13);
    m_error->setFont(small.font());
    m_error->setStyleSheet(QStringLiteral("color: #FF6B6B;"));
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);

    m_edit->setFont(body.font());
    m_edit->setPlaceholderText(hint);
    m_edit->setFrame(false);
    // The stylesheet clears the edit's own background and border, so only the frame's styling
    // shows around the text.
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; border: none;"
                                         " lineedit-password-character: 8226; }"));
    QPalette pal = m_edit->palette();
    // The placeholder colour is set through the palette rather than the stylesheet.
    pal.setColor(QPalette::PlaceholderText, AppColors::kHint);
    m_edit->setPalette(pal);
    if (hideCharacters) {
        m_edit->setEchoMode(QLineEdit::Password);
        m_reveal = new RevealButton(m_box);
        m_reveal->setObjectName(QStringLiteral("revealButton"));
        // With the reveal button present, the right padding drops from 10 to 4. The button is
        // aligned to the bottom of the box, level with the field.
        boxLayout->setContentsMargins(10, 0, 4, 10);
        boxLayout->addWidget(m_reveal, 0, Qt::AlignBottom);
        connect(m_reveal, &QAbstractButton::toggled, m_edit,
                [this](bool shown) { m_edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    }
    // These are signal-to-signal connections: the widget emits entered and textChanged directly
    // from the edit's signals.
    connect(m_edit, &QLineEdit::returnPressed, this, &NormalInputWidget::entered);
    connect(m_edit, &QLineEdit::textChanged, this, &NormalInputWidget::textChanged);
    restyle();
}

QString NormalInputWidget::text() const
{
    return m_edit->text();
}

void NormalInputWidget::setValid(bool valid)
{
    // It restyles only on a real change, because each restyle replaces the frame's stylesheet.
    if (m_valid != valid) {
        m_valid = valid;
        restyle();
    }
}

void NormalInputWidget::setError(const QString &message)
{
    m_error->setText(message);
    // An empty message hides the label but leaves the validity unchanged. Making the field valid
    // again needs its own setValid(true).
    m_error->setVisible(!message.isEmpty());
    if (!message.isEmpty())
        setValid(false);
}

QString NormalInputWidget::error() const
{
    return m_error->text();
}

void NormalInputWidget::restyle()
{
    // The object-name selector keeps the background and border on the frame alone, instead of
    // cascading to the edit and the reveal button inside it.
    m_box->setStyleSheet(QStringLiteral("QFrame#inputBox { background: rgba(0,0,0,97); border-radius: 6px;"
                                        " border: 1px solid %1; }")
                             .arg(m_valid ? QStringLiteral("transparent") : QStringLiteral("red")));
}
