#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class ContentRepository;
class MultiviewSet;
class MultiviewTile;
class PlaybackService;
class Settings;
struct ChannelModel;

// Two to four live channels at once, laid out 1+1, one big and two, or 2x2 (one channel fills
// the page). The arrows move the focus between the tiles; the focused tile has the sound and the
// border and shows its name with now and next; Enter makes it the big (first) tile; Delete
// removes it; F toggles full screen; Escape leaves (out of full screen first when the page
// entered it). The set of channels outlives the page; its streams do not.
class MultiviewScreen final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        std::shared_ptr<PlaybackService> playback;    // every tile's player and the connection limit
        std::shared_ptr<ContentRepository> catalogue; // now and next; null: no guide lines
        std::shared_ptr<Settings> settings;           // the guide's clock format
        std::shared_ptr<MultiviewSet> set;            // the channels, kept for the whole run
    };

    static constexpr int kGap = 6;
    // The tiles' new frames are drawn together at this pace (25 a second).
    static constexpr int kRepaintMs = 40;

    MultiviewScreen(Services services, QWidget *parent = nullptr);
    ~MultiviewScreen() override;

    // Adds the channel as a tile and focuses it; a channel already shown is focused. A full page
    // or a provider's connection limit refuses it with a message; false then.
    bool addChannel(const std::shared_ptr<ChannelModel> &channel);
    void moveFocus(int key);
    void swapFocusedWithFirst();
    void removeFocused();
    void toggleFullScreen();
    void goBack();

    const QList<MultiviewTile *> &tiles() const { return m_tiles; }
    MultiviewTile *focusedTile() const;
    int focusIndex() const;
    // The last message shown (a refusal of a new tile); empty when none.
    QString lastMessage() const { return m_lastMessage; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildTiles();
    void layoutTiles();
    void applyFocus();
    int pendingTiles() const;
    MultiviewTile *makeTile(const std::shared_ptr<ChannelModel> &channel);
    void showMessage(const QString &text);
    QCoro::Task<> loadGuide(QPointer<MultiviewTile> tile);

    Services m_services;
    QList<MultiviewTile *> m_tiles;
    QWidget *m_area = nullptr;
    QWidget *m_emptyHint = nullptr;
    QString m_lastMessage;
    bool m_enteredFullScreen = false;
    bool m_leaving = false;
    QTimer m_repaint;
};
