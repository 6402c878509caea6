/*
 * Edits the subtitle look in local copies loaded from Settings, and stores them only when OK is
 * pressed. The controls, the mouse and the RowWalk keyboard actions change the copies, and
 * refresh() copies them back into the switch, stepper and swatches. A colour picker opens in its
 * own DialogOverlay and updates a copy live as the colour changes. onSave writes all four values
 * and closes the dialog; closing it any other way leaves Settings as they were.
 */
#include "views/setting/SettingSubtitleWidget.h"

#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "views/base/AfterLayoutMixin.h"
#include "views/base/UiText.h"
#include "views/setting/ColorPickerWidget.h"
#include "views/setting/DialogButtons.h"
#include "views/setting/SettingControls.h"
#include "views/theme/AppColors.h"
#include "views/widgets/DialogOverlay.h"
#include "views/widgets/NormalBtn.h"

#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

} // namespace

SettingSubtitleWidget::SettingSubtitleWidget(std::shared_ptr<Settings> settings, QWidget *parent)
    : QWidget(parent), m_settings(std::move(settings)), m_switch(new SettingControls::Switch),
      m_stepper(new SettingControls::Stepper), m_textSwatch(new SettingControls::Swatch),
      m_backgroundSwatch(new SettingControls::Swatch), m_buttons(new DialogButtons(this))
{
    setObjectName(QStringLiteral("settingSubtitleWidget"));
    // With null settings the defaults from the member initialisers stay: on, 40, white text,
    // translucent black background.
    if (m_settings) {
        m_enabled = m_settings->subtitleEnabled();
        m_size = m_settings->subtitleSize();
        m_text = QColor::fromRgba(m_settings->subtitleColor());
        m_background = QColor::fromRgba(m_settings->subtitleBackground());
    }
    m_switch->setObjectName(QStringLiteral("subtitleSwitch"));
    m_textSwatch->setObjectName(QStringLiteral("textSwatch"));
    m_backgroundSwatch->setObjectName(QStringLiteral("backgroundSwatch"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(14);
    SettingControls::Row *rows[] = {
        SettingControls::row(QStringLiteral("subtitle.png"), uiText("enable_subtitles", "Enable Subtitle"), m_switch,
                             this),
        SettingControls::row(QStringLiteral("subtitle_size.png"), uiText("subtitel_size", "Subtitle Size"), m_stepper,
                             this),
        SettingControls::row(QStringLiteral("subtitle_color.png"), uiText("subtitel_color", "Subetitle Color"),
                             m_textSwatch, this),
        SettingControls::row(QStringLiteral("subtitle_background.png"),
                             uiText("subtitel_background", "Subetitle Backgound"), m_backgroundSwatch, this)};
    for (SettingControls::Row *row : rows)
        column->addWidget(row);
    // Each row gets up to three actions and the walk calls them for its keys; the colour rows give
    // only the third, which opens the picker.
    m_walk.add({rows[0], [this] { m_switch->setChecked(false); }, [this] { m_switch->setChecked(true); },
                [this] { m_switch->toggle(); }});
    m_walk.add({rows[1], [this] { decrease(); }, [this] { increase(); }, {}});
    m_walk.add({rows[2], {}, {}, [this] { pickColour(false); }});
    m_walk.add({rows[3], {}, {}, [this] { pickColour(true); }});
    // Moving past the last row hands the keyboard to the dialog buttons.
    m_walk.pastLast = [this] { m_buttons->enter(); };
    column->addStretch(1);
    column->addWidget(m_buttons);

    connect(m_switch, &QAbstractButton::toggled, this, [this](bool on) { m_enabled = on; });
    connect(m_stepper->plus(), &NormalBtn::clicked, this, &SettingSubtitleWidget::increase);
    connect(m_stepper->minus(), &NormalBtn::clicked, this, &SettingSubtitleWidget::decrease);
    connect(m_textSwatch, &QAbstractButton::clicked, this, [this] { pickColour(false); });
    connect(m_backgroundSwatch, &QAbstractButton::clicked, this, [this] { pickColour(true); });
    connect(m_buttons->ok(), &NormalBtn::clicked, this, &SettingSubtitleWidget::onSave);
    refresh();
    setFocusPolicy(Qt::StrongFocus);
    AfterFirstLayout::install(this, [this] { setFocus(Qt::OtherFocusReason); });
}

bool SettingSubtitleWidget::focusNextPrevChild(bool next)
{
    // Tab and Backtab move within the rows, and the walk's answer tells Qt whether focus moved.
    return m_walk.tab(next);
}

void SettingSubtitleWidget::keyPressEvent(QKeyEvent *event)
{
    // Keys the walk does not use are ignored, so they propagate to the parent.
    if (!m_walk.key(event->key()))
        event->ignore(); // Escape closes the dialog
}

void SettingSubtitleWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The walk's row highlight shows only while this widget has focus.
    m_walk.show(true);
}

void SettingSubtitleWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_walk.show(false);
}

void SettingSubtitleWidget::increase()
{
    // Clamped at kMaxSize; at 60 the size stays 60, and refresh still runs.
    if (m_size < kMaxSize)
        m_size += 1;
    refresh();
}

void SettingSubtitleWidget::decrease()
{
    if (m_size > kMinSize)
        m_size -= 1;
    refresh();
}

// Opens one picker at a time; m_picker is a QPointer, so it turns null when the picker is
// destroyed and a new one may open.
void SettingSubtitleWidget::pickColour(bool background)
{
    if (m_picker)
        return;
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("colourPickerBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#colourPickerBox { background: #2C0F38; border: 1.5px solid white;"
                                      " border-radius: 8px; }"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(15, 15, 15, 15);
    m_picker = new ColorPickerWidget(background ? m_background : m_text, box);
    layout->addWidget(m_picker);
    // The box is fixed to the size the picker asks for, with the 15-pixel margins.
    box->setFixedSize(box->sizeHint());
    connect(m_picker, &ColorPickerWidget::colourChanged, this, [this, background](const QColor &colour) {
        (background ? m_background : m_text) = colour;
        refresh();
    });
    auto *overlay = new DialogOverlay(box);
    overlay->setObjectName(QStringLiteral("colourPicker"));
    // Closed (Escape or a click outside), the picker hands the keyboard back to the rows.
    connect(overlay, &DialogOverlay::dismissed, this, [this] {
        // Deferred with a zero timer so the focus is taken back after the overlay finishes
        // closing, and only while this widget is still visible.
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                setFocus(Qt::OtherFocusReason);
        });
    });
    overlay->present(this);
}

void SettingSubtitleWidget::refresh()
{
    m_switch->setChecked(m_enabled);
    // m_size is a double and is shown rounded: 41 reads as "41px".
    m_stepper->setText(QStringLiteral("%1px").arg(qRound(m_size)));
    m_textSwatch->setColour(m_text);
    m_backgroundSwatch->setColour(m_background);
}

void SettingSubtitleWidget::onSave()
{
    // All four values are written in one go, or none when there are no settings; the dialog closes
    // in both cases.
    if (m_settings) {
        m_settings->setSubtitleBackground(m_background.rgba());
        m_settings->setSubtitleColor(m_text.rgba());
        m_settings->setSubtitleEnabled(m_enabled);
        m_settings->setSubtitleSize(m_size);
    }
    DialogButtons::closeDialog(this);
}
