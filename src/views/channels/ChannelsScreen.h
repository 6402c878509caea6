#pragma once

#include "blocs/catalogue/CataloguePresenter.h"
#include "blocs/content/ContentState.h"
#include "blocs/guide/ChannelNumberEntry.h"
#include "views/widgets/KeyPassListView.h"
#include "views/widgets/LiveVideoSlot.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class ImageCache;
class CategoryListModel;
class ChannelPreviewPanel;
class ChannelListModel;
class ContentBloc;
class QLabel;
class QStackedLayout;
class PinGuard;
class Settings;
class ViewingHistory;
class VideoPlayer;
class NormalBtn;
class ChannelNumberOverlay;
class ProgramModel;

// The live-TV body of the contents screen: channel categories, the channels of the selected
// category, and the preview of the selected channel with its guide. Choosing the selected
// channel again plays it over the whole screen.
class ChannelsScreen final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        std::shared_ptr<ContentBloc> content; // the catalogue, the selection and the guide
        // The channel sort and hidden categories; a change redraws the lists at once.
        std::shared_ptr<Settings> settings;
        std::shared_ptr<ViewingHistory> history; // the "recent" category
        std::shared_ptr<PinGuard> pinGuard;      // adult categories
        LiveVideoSlot::Factory makeVideo;        // null: no video is shown
        // Opens the catch-up page for the channel and calls `closed` when it goes; null: none yet.
        std::function<void(std::shared_ptr<ChannelModel> channel, std::function<void()> closed)> openCatchUp;
        // Opens the multiview page with the channel added and calls `closed` when it goes; null:
        // no multiview.
        std::function<void(std::shared_ptr<ChannelModel> channel, std::function<void()> closed)> openMultiview;
        // Posters, logos and stills; none without.
        ImageCache *images = nullptr;
        // The wait of a channel number typed; unset: a real 2 s timer.
        ChannelNumberEntry::Timer numberTimer;
        // Makes the guide grid over the live channels, first focused on a channel, with what its
        // Enter plays (the channel, the programme, whether from the archive); null: no grid.
        using GuidePlay = std::function<void(std::shared_ptr<ChannelModel> channel,
                                             std::shared_ptr<ProgramModel> program, bool catchUp)>;
        std::function<QWidget *(QString focusChannelId, GuidePlay onPlay)> makeGuide;
    };
    struct Inputs {
        VideoPlayer *player = nullptr;
        bool isCategoryOpened = false;
        bool isGridMode = false;
        std::function<void(bool)> onCategoryOpened;
        std::function<void(bool)> onFullScreen;
        std::function<void()> onBack;
        std::function<void()> onRefresh;
        // The no-content view's button: the host opens the playlist screen.
        std::function<void()> onChangePlaylist;
    };

    ChannelsScreen(Services services, Inputs inputs, QWidget *parent = nullptr);
    ~ChannelsScreen() override;

    // The host's inputs changed (its Back closed an opened category).
    void setCategoryOpened(bool opened);

    void handleKeyboard(int key);
    bool checkFocusExist() const;
    void selectChannel(int index);
    void selectCategory(int index, bool isKeyboard = false, bool willScroll = false);
    void goBack();
    void onCatchUp();
    // The previewed channel joins the multiview page (the Multiview button, key M); the preview
    // lets its stream go while the page is open.
    void onMultiview();
    void onSkip(bool next);
    void afterFirstLayout();
    void exitFullScreen();
    void toggleFavorite();
    // The guide grid over this screen (key G), on the channels of the selected category.
    void openGuide();
    // Shows and plays the channel, switching to the "all" list when the category lacks it;
    // false when the catalogue has no place for it.
    bool zapTo(const std::shared_ptr<ChannelModel> &channel);
    // Back to the channel played before (Backspace, the control bar's button).
    void zapBack();
    // What the guide grid's Enter asks: the channel at full size, or the programme's recording.
    void playFromGuide(const std::shared_ptr<ChannelModel> &channel, const std::shared_ptr<ProgramModel> &program,
                       bool catchUp);
    ChannelNumberOverlay *numberOverlay() const { return m_numberOverlay; }
    // The guide grid while it is open.
    QWidget *guide() const { return m_guide; }

    // Read by tests and the host.
    const CategoryList &categories() const { return m_categories; }
    const ChannelList &channels() const { return m_channels; }
    std::shared_ptr<CategoryModel> selectedCategory() const { return m_selectedCategory; }
    // The previewed channel: the controller's, else the row shown by default; a "none" record
    // when there is no channel.
    std::shared_ptr<ChannelModel> selectedChannel() const;
    const ProgramList &upcomingPrograms() const;
    bool isCategoryFocused() const { return m_isCategoryFocused; }
    bool isPlayerFullScreen() const { return m_isPlayerFullScreen; }
    bool isPlayerActive() const { return m_isPlayerActive; }
    bool isCategoryOpened() const { return m_isCategoryOpened; }
    bool isGridMode() const { return m_isGridMode; }
    bool canLeave() const { return m_canLeave; }
    int gridColumns() const { return m_gridColumns; }
    int programRequests() const;
    QListView *categoryView() const { return m_categoryView; }
    QListView *channelView() const { return m_channelView; }
    LiveVideoSlot *videoSlot() const { return m_slot; }
    NormalBtn *catchUpButton() const;
    NormalBtn *favoriteButton() const;
    NormalBtn *multiviewButton() const;
    QList<QLabel *> programRows() const;
    ChannelPreviewPanel *previewPanel() const { return m_preview; }
    QWidget *noContentView() const;
    bool isLoadingShown() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build(const ContentState &state);
    CataloguePresenter::Query query() const;
    // The controller's selected channel row (-1: none).
    int selectedChannelIndex() const;
    void layoutPanels();
    void refreshPreview();
    void enterFullScreen();
    void showVideo();
    void moveCategory(int target, bool isKeyboard);
    void chooseChannelRow(int row);
    void focusLater(bool categories, int index);
    void scrollTo(QListView *view, int row, int durationMs);
    bool isSelectedCategoryAdult() const;
    void showChannelAt(int index);
    void takePendingChannel();
    void openCatchUpFor(const std::shared_ptr<ChannelModel> &channel);

    Services m_services;
    Inputs m_inputs;

    CategoryList m_categories;
    ChannelList m_channels;
    std::shared_ptr<CategoryModel> m_selectedCategory;
    std::shared_ptr<ChannelModel> m_defaultChannel; // previewed until the controller has one
    std::shared_ptr<ChannelModel> m_noChannel;
    int m_selectedCategoryIndex = -1; // the controller's, as last shown
    bool m_isCategoryFocused = true;
    bool m_isPlayerFullScreen = false;
    bool m_canLeave = true;
    bool m_isPlayerActive = true;
    bool m_leftFullScreenNow = false;
    bool m_isGridMode = false;
    bool m_isCategoryOpened = false;
    int m_gridColumns = 3;

    CataloguePresenter m_presenter;

    QStackedLayout *m_pages;
    QWidget *m_loadingPage;
    QWidget *m_noContentPage;
    QWidget *m_mainPage;
    QWidget *m_fullPage;
    QWidget *m_categoryPanel;
    QWidget *m_channelPanel;
    ChannelPreviewPanel *m_preview;
    KeyPassListView *m_categoryView;
    KeyPassListView *m_channelView;
    CategoryListModel *m_categoryModel;
    ChannelListModel *m_channelModel;
    QPointer<LiveVideoSlot> m_slot;
    ChannelNumberOverlay *m_numberOverlay = nullptr;
    ChannelList m_numberedChannels; // the list the number entry knows
    QString m_pendingChannelId;     // shown once the "all" list is in
    bool m_pendingFullScreen = false;
    // A channel to show over the whole screen once the controller has it selected (the guide
    // grid's Enter): going full screen at once would open the channel selected before.
    QString m_fullScreenOnceSelected;
    QPointer<QWidget> m_guide;
};
