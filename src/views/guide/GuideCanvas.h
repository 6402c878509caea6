#pragma once

#include "blocs/content/ContentState.h"
#include "blocs/guide/GuideGrid.h"
#include "blocs/guide/GuideProgrammes.h"

#include <QHash>
#include <QImage>
#include <QSet>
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
    void setClockPattern(const QString &pattern) { m_clockPattern = pattern; }
    void setDetailsOpen(bool open);
    bool isDetailsOpen() const { return m_detailsOpen; }

    // The sizes for the canvas's current size (larger on a full screen).
    Metrics metrics() const;
    // Whole rows that fit, and the seconds across the programme area.
    int rowsPerPage() const;
    qint64 windowSeconds() const;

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
    std::shared_ptr<ProgramModel> programOf(int row, const GuideBlock &block) const;

    const GuideGrid &m_grid;
    const GuideProgrammes &m_programmes;
    const ChannelList *m_channels = nullptr;
    ImageCache *m_images = nullptr;
    QString m_clockPattern = QStringLiteral("HH:mm");
    bool m_detailsOpen = false;
    qint64 m_lastPaintMicros = 0;
    mutable QHash<QString, QImage> m_logos;
    mutable QSet<QString> m_logoAsked;
};
