#pragma once

#include <QWidget>

class NormalBtn;

// Shown where a playlist has nothing to list: art, a short explanation and a button to change
// the playlist.
class PlaylistNoContentView final : public QWidget {
    Q_OBJECT
public:
    explicit PlaylistNoContentView(QWidget *parent = nullptr);
    NormalBtn *changeButton() const { return m_change; }

signals:
    // The user asks for the playlist screen; the hosting screen opens it on top of itself.
    void changePlaylist();

private:
    NormalBtn *m_change;
};
