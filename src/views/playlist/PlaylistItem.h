#pragma once

#include "models/PlayListModel.h"

#include "views/widgets/KeyPassButton.h"

#include <memory>

// A tile of the playlist grid: a playlist (its name, its address or "Protected", and a
// "Connected" badge when it is the selected one), or the tile that adds a playlist.
class PlaylistItem final : public KeyPassButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 120;

    // Without a playlist it is the add tile.
    explicit PlaylistItem(std::shared_ptr<PlayListModel> playlist, bool connected, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {260, kHeight}; }

    bool isAddTile() const { return !m_playlist; }
    bool isConnected() const { return m_connected; }
    const std::shared_ptr<PlayListModel> &playlist() const { return m_playlist; }
    void setFocused(bool focused);
    bool isFocused() const { return m_focused; }
    // The second line as shown: the address with any password hidden, or "Protected".
    QString subtitle() const;

signals:
    void hovered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    std::shared_ptr<PlayListModel> m_playlist;
    bool m_connected;
    bool m_focused = false;
};
