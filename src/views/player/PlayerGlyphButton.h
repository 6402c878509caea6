#pragma once

#include <QAbstractButton>

// A white icon button of the player, drawn as a vector shape (or a packaged image), lighter
// under the mouse.
class PlayerGlyphButton final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Glyph {
        Play,
        Pause,
        Previous,
        Next,
        Rewind,
        FastForward,
        VolumeUp,
        VolumeDown,
        FullScreen,
        ExitFullScreen,
        AudioTrack,
        Subtitle,
        Settings,
        ListDown,
        Image, // the asset set with setImage()
    };

    explicit PlayerGlyphButton(Glyph glyph, int size = 40, QWidget *parent = nullptr);
    void setGlyph(Glyph glyph);
    Glyph glyph() const { return m_glyph; }
    // An image of "assets/images/" tinted white, drawn instead of a shape.
    void setImage(const QString &fileName);
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Glyph m_glyph;
    int m_size;
    QString m_image;
    bool m_hovered = false;
};
