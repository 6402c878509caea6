#pragma once

#include "blocs/content/ContentState.h"

#include <QList>
#include <QWidget>

#include <memory>

class NormalBtn;
class QLabel;
class Settings;

// The right-hand column of the live-TV body: the preview video in the upper half (the screen
// puts its video slot in videoHost()), and below it the channel's title, up to four guide rows
// (the programme on air in amber), and the Catch Up, favourite and Multiview buttons.
class ChannelPreviewPanel final : public QWidget {
    Q_OBJECT
public:
    explicit ChannelPreviewPanel(QWidget *parent = nullptr);

    QWidget *videoHost() const { return m_videoHost; }
    NormalBtn *catchUpButton() const { return m_catchUpBtn; }
    NormalBtn *favoriteButton() const { return m_favoriteBtn; }
    NormalBtn *multiviewButton() const { return m_multiviewBtn; }
    QList<QLabel *> programRows() const { return m_programRows; }

    // The channel shown (null: the panel shows nothing below the video) and its guide rows: the
    // programme on air first. The title takes six lines without a guide, two with one.
    void show(const ChannelModel *channel, const ProgramList &programs);
    // The guide times follow the settings' clock format, redrawn when it changes.
    void setSettings(std::shared_ptr<Settings> settings);

signals:
    void catchUpClicked();
    void favoriteClicked();
    void multiviewClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshGuide();
    std::shared_ptr<Settings> m_settings;
    void setFavoriteLabel(const QString &label);

    QWidget *m_videoHost;
    QWidget *m_info;
    QLabel *m_title;
    QList<QLabel *> m_programRows;
    NormalBtn *m_catchUpBtn;
    NormalBtn *m_favoriteBtn;
    NormalBtn *m_multiviewBtn;
    ProgramList m_programs;
};
