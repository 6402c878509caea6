#pragma once

#include "blocs/catalogue/CataloguePresenter.h"
#include "blocs/content/ContentState.h"
#include "blocs/guide/ChannelNumberEntry.h"
#include "blocs/guide/GuideGrid.h"
#include "blocs/guide/GuideProgrammes.h"
#include "views/guide/GuideCanvas.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class ChannelNumberOverlay;
class ContentBloc;
class GuideCanvas;
class ImageCache;
class Settings;
class ViewingHistory;

// The programme guide as a grid: the channels of the live-TV screen's category down, time across.
// Keys: Left/Right the previous/next programme, Up/Down the channel above/below at the same
// moment, Shift+Left/Right two hours, Page Up/Down a page of channels, Ctrl+Page Up/Down a day,
// N now, Enter plays (the archive's recording of a past programme kept there, else the channel
// live), I the description in full, digits a channel number, Escape back. Mouse: a click focuses,
// a double click plays, the wheel scrolls the channels and Shift+wheel moves in time.
class GuideScreen final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        std::shared_ptr<ContentBloc> content; // the channels, the selected category
        GuideProgrammes::Fetch programmes;    // one channel's programmes
        std::shared_ptr<Settings> settings;   // hidden categories, sort, clock format
        std::shared_ptr<ViewingHistory> history;
        ImageCache *images = nullptr;
        GuideGrid::Clock now;                  // Unix seconds; null: the system clock
        ChannelNumberEntry::Timer numberTimer; // unset: a real 2 s wait
    };
    struct Inputs {
        QString focusChannelId; // the row focused first; empty: the first
        // Enter or a double click: the channel, the programme (null for a stretch without one),
        // and whether the archive's recording is asked for rather than the channel live.
        std::function<void(std::shared_ptr<ChannelModel> channel, std::shared_ptr<ProgramModel> program, bool catchUp)>
            onPlay;
        // Escape; unset: the screen takes itself off the stack.
        std::function<void()> onBack;
    };

    GuideScreen(Services services, Inputs inputs, QWidget *parent = nullptr);
    ~GuideScreen() override;

    const GuideGrid &grid() const { return *m_grid; }
    const ChannelList &channels() const { return m_channels; }
    GuideProgrammes &programmes() const { return *m_programmes; }
    GuideCanvas *canvas() const { return m_canvas; }
    ChannelNumberOverlay *numberOverlay() const { return m_overlay; }
    std::shared_ptr<ChannelModel> focusedChannel() const;
    std::shared_ptr<ProgramModel> focusedProgram() const;
    // The focused programme's title; empty for a stretch without one.
    QString focusedTitle() const;

    // A key as the keyboard gives it.
    void handleKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild(const ContentState &state);
    void applyPage();
    void afterMove();
    // Redraws what changed since `before` and asks for the rows now on the page.
    void afterMoveFrom(const GuideCanvas::Shown &before);
    void requestVisible();
    void play();
    void back();

    Services m_services;
    Inputs m_inputs;
    // The live-TV screen's own rules for which channels a category lists, in which order.
    CataloguePresenter m_presenter;
    ChannelList m_channels;
    QHash<QString, int> m_rowOfId;
    std::unique_ptr<GuideGrid> m_grid;
    GuideProgrammes *m_programmes = nullptr;
    GuideCanvas *m_canvas = nullptr;
    ChannelNumberOverlay *m_overlay = nullptr;
    bool m_built = false;
};
