#pragma once

#include "blocs/content/ContentState.h"
#include "blocs/guide/GuideGrid.h"
#include "blocs/guide/GuideProgrammes.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QStaticText>
#include <QWidget>

class ImageCache;

// The drawing of the guide grid: the focused programme's header, the time ruler and the sticky
// channel column, the programmes of the rows on screen as blocks sized by their length, and the
// line of the present moment. Only the rows and blocks inside the page are laid out and painted.
// Mouse input is reported to the screen, which moves the grid.
class GuideCanvas final : public QWidget {
    Q_OBJECT
public:
    struct Metrics {
        int headerHeight = 0;
        int rulerHeight = 0;
        int rowHeight = 0;
        int columnWidth = 0;
        double pixelsPerSecond = 0;
    };

    GuideCanvas(const GuideGrid &grid, const GuideProgrammes &programmes, QWidget *parent = nullptr);

    void setChannels(const ChannelList *channels) { m_channels = channels; }
    void setImages(ImageCache *images) { m_images = images; }
    void setClockPattern(const QString &pattern);
    void setDetailsOpen(bool open);
    bool isDetailsOpen() const { return m_detailsOpen; }

    // The sizes for the canvas's current size (larger on a full screen).
    Metrics metrics() const;
    // Whole rows that fit, and the seconds across the programme area.
    int rowsPerPage() const;
    qint64 windowSeconds() const;

    // What the grid looked like before a move; refresh() redraws only what the move changed when
    // the page stayed where it was (the focus moved within it).
    struct Shown {
        int row = -1;
        int topRow = -1;
        qint64 windowStart = 0;
        GuideBlock focused;
        bool detailsOpen = false;
        QSize size;
    };
    Shown shown() const;
    void refresh(const Shown &before);
    // A row's programmes arrived: its line is redrawn (and the header when it is the focused one).
    void refreshRow(int row);
    QRect rowRect(int row) const;

    // The focused programme's title as the header shows it.
    QString focusedTitle() const;
    // Time spent in the last paint, in microseconds (the benchmark reads it).
    qint64 lastPaintMicros() const { return m_lastPaintMicros; }

signals:
    void clickedAt(int row, qint64 time);
    void doubleClickedAt(int row, qint64 time);
    void wheelRows(int rows);
    void wheelTime(qint64 seconds);
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool hitTest(const QPointF &point, int *row, qint64 *time) const;
    void paintHeader(QPainter &painter, const Metrics &m) const;
    void paintRuler(QPainter &painter, const Metrics &m) const;
    void paintRow(QPainter &painter, const Metrics &m, int row, int y) const;
    void paintChannel(QPainter &painter, const Metrics &m, int row, int y) const;
    QImage logoOf(const ChannelModel &channel) const;
    const QString *titleOf(int row, const GuideBlock &block) const;
    const QByteArray *descriptionOf(int row, const GuideBlock &block) const;
    // A moment as the clock shows it, in local time; the zone's offset is looked up once an hour.
    QString clockText(qint64 seconds) const;
    // The text laid out for font once and kept for the next paints (titles repeat through a
    // guide, and most of a page is the same from one key to the next).
    const QStaticText &laidOut(const QString &text, const QFont &font, char tag) const;
    // The text in box; one too long for it fades out at the box's end into `under`.
    void drawFitted(QPainter &painter, const QRectF &box, const QString &text, const QFont &font, char tag,
                    const QColor &under) const;
    int localOffset(qint64 seconds) const;

    const GuideGrid &m_grid;
    const GuideProgrammes &m_programmes;
    const ChannelList *m_channels = nullptr;
    ImageCache *m_images = nullptr;
    QString m_clockPattern = QStringLiteral("HH:mm");
    bool m_detailsOpen = false;
    qint64 m_lastPaintMicros = 0;
    mutable QHash<QString, QImage> m_logos;
    mutable QSet<QString> m_logoAsked;
    mutable QHash<qint64, int> m_offsets; // local offset from UTC by hour
    mutable QHash<QString, QStaticText> m_texts;
    mutable QPixmap m_background;   // the page gradient at the canvas's size
    mutable QPixmap m_standInLogo;  // the program's logo for channels without one, sized
    mutable QSize m_standInLogoBox; // the box it was scaled into

    // Fonts and words, made once.
    QFont m_channelLineFont;
    QFont m_headingFont;
    QFont m_descriptionFont;
    QFont m_rulerFont;
    QFont m_blockTitleFont;
    QFont m_blockTimeFont;
    QFont m_numberFont;
    QFont m_nameFont;
    QString m_noInformation;
    QString m_loading;
    QString m_onNow;
    QString m_inArchive;
};
