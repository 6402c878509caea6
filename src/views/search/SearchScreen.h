#pragma once

#include "blocs/catalogue/CataloguePresenter.h"
#include "blocs/content/ContentState.h"
#include "models/ContentsType.h"
#include "views/base/AfterLayoutMixin.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

struct AppValues;
class ImageCache;
class BackRow;
class ContentBloc;
class EpisodsBloc;
class HorizontalRow;
class QLabel;
class QScrollArea;
class QStackedLayout;
class SearchCardDelegate;
class SearchRowModel;
class SearchView;
class PinGuard;
class Settings;

// Searches the whole catalogue of the playlist by title at every keystroke and shows the matching
// channels, movies and series in up to three rows. A channel opens the live-TV screen on it; a
// movie or series opens its detail page. The text is the content controller's secondary search
// text, cleared when the page is left.
class SearchScreen final : public QWidget, public AfterLayoutMixin {
    Q_OBJECT
public:
    struct Services {
        std::shared_ptr<ContentBloc> content;
        std::shared_ptr<EpisodsBloc> episods;
        const AppValues *values = nullptr;  // the selected account's kind; null reads as Xtream
        std::shared_ptr<Settings> settings; // where a chosen channel stands in the live lists
        std::shared_ptr<PinGuard> pinGuard; // adult items
        // The contents screen for live channels in its from-search form, opened once the live
        // selection points at the chosen channel.
        std::function<QWidget *()> makeLiveChannels;
        std::function<QWidget *(ContentsType kind, const std::shared_ptr<ContentModel> &item)> makeDetail;
        // Posters, logos and stills; none without.
        ImageCache *images = nullptr;
    };

    explicit SearchScreen(Services services, QWidget *parent = nullptr);
    ~SearchScreen() override;

    void selectItem(ContentsType row, int index, bool willScroll = false);
    void onClickItem(int index);
    void goBack();
    // Enter in the search field: the first card of the first row that found something takes
    // the keyboard; with no results the field keeps it.
    void focusFirstResults();

    ContentsType selectedRow() const { return m_selectedRow; }
    int selectedIndex() const { return m_selectedIndex; }
    bool canLeave() const { return m_canLeave; }
    bool isTall() const { return m_tall; }
    bool isIndexReady() const;
    SearchView *searchView() const { return m_search; }
    SearchRowModel *rowModel(ContentsType kind) const;
    HorizontalRow *rowView(ContentsType kind) const;
    QWidget *rowSection(ContentsType kind) const;
    QScrollArea *resultsArea() const { return m_scroll; }
    QWidget *loadingView() const { return m_loading; }
    BackRow *backRow() const { return m_back; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void afterFirstLayout() override;

private:
    struct Row {
        ContentsType kind;
        QWidget *section = nullptr;
        QLabel *title = nullptr;
        HorizontalRow *view = nullptr;
        SearchRowModel *model = nullptr;
        SearchCardDelegate *delegate = nullptr;
        // The catalogue's shared index and the titles of this row's list in it.
        std::shared_ptr<const CatalogueIndex> index;
        const TitleIndex *titles = nullptr;
        ChannelList channels;
        ContentList contents;
        // The lowered text the model's rows answer, against the current index.
        QString foundText;
    };

    void buildHeader(QWidget *page);
    void buildRow(Row &row, const QString &title, QWidget *parent);
    void rebuild(const ContentState &state);
    void refreshIndex(Row &row, const ContentState &state);
    void filter(const ContentState &state);
    void applySelection();
    void updateSizes();
    void handleKeyboard(int key);
    void goToDetail(ContentsType kind, int index);
    void open(QWidget *screen);
    Row &rowOf(ContentsType kind);
    const Row &rowOf(ContentsType kind) const;

    Services m_services;
    CataloguePresenter m_presenter;
    bool m_tall = false;
    bool m_canLeave = true;
    ContentsType m_selectedRow = ContentsType::none;
    int m_selectedIndex = -1;
    QString m_filteredText;
    bool m_filterValid = false;

    QStackedLayout *m_pages;
    QWidget *m_loading;
    QWidget *m_results;
    BackRow *m_back = nullptr;
    SearchView *m_search = nullptr;
    QScrollArea *m_scroll;
    std::array<Row, 3> m_rows;
};
