#pragma once

#include "views/theme/AppFonts.h"
#include "views/widgets/BoxShadow.h"

#include "views/widgets/KeyPassButton.h"

#include <optional>

// A filled, rounded push button whose face grows by its inset while the mouse is over it. Given a
// focus policy it takes the keyboard too: highlighted while focused, Enter or Space clicks.
class NormalBtn final : public KeyPassButton {
    Q_OBJECT
public:
    struct Options {
        QString label;
        QString icon; // optional asset file name shown before the label
        int width = 150;
        int height = 40;
        qreal radius = 4;
        QColor fill = QColor::fromRgba(0xFF591A72);
        qreal inset = 3;
        QColor shadowLight = QColor(255, 255, 255, 61);
        qreal shadowDistance = 2;
        std::optional<AppFonts::TextStyle> labelStyle; // default title-medium at 15
    };

    explicit NormalBtn(Options options, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {m_options.width + 10, m_options.height + 10}; }
    const Options &options() const { return m_options; }
    QString label() const { return m_options.label; }
    void setLabel(const QString &label)
    {
        m_options.label = label;
        setText(label);
        update();
    }
    bool isHovered() const { return m_hovered; }
    // The keyboard's choice: drawn grown, as under the mouse, and outlined.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    // The rectangle of the face in widget coordinates (depends on the hover state).
    QRectF faceRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Options m_options;
    bool m_hovered = false;
    bool m_highlighted = false;
};

// The button style of dialogs and fixed views: 40 high, radius 4, inset 3, shadow 2 with white
// at 24 %, label in body-large.
NormalBtn::Options dialogButtonOptions(const QString &label, int width,
                                       const QColor &fill = QColor::fromRgba(0xFF591A72));
