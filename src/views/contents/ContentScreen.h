#pragma once

#include "blocs/catalogue/CataloguePresenter.h"
#include "blocs/content/ContentState.h"
#include "models/ContentsType.h"
#include "store/Settings.h"
#include "views/base/AfterLayoutMixin.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

struct AppValues;
class ImageCache;
class ContentBloc;
class CategoryListModel;
class ContentGridView;
class ContentItemDelegate;
class ContentItemModel;
class EpisodsBloc;
class OrderByBtn;
class QLabel;
class QStackedLayout;
class PinGuard;

// The movies or series body of the contents screen: the categories of the kind and a sortable grid
// of poster tiles of the selected category, both filtered by the search text of the app bar. In
// list mode the categories form a column beside the grid; in grid mode they form a grid of their
// own, and choosing one shows its items in place of the category grid.
class ContentScreen final : public QWidget, public AfterLayoutMixin {
    Q_OBJECT
public:
    struct Services {
        std::shared_ptr<ContentBloc> content;
        std::shared_ptr<EpisodsBloc> episods;
        // Hidden categories; a change of the kind's list redraws the categories at once.
        std::shared_ptr<Settings> settings;
        std::shared_ptr<PinGuard> pinGuard; // adult categories and items
        const AppValues *values = nullptr;  // the selected account's kind; null reads as Xtream
        // Makes the screen an opened item leads to: the detail screen, or with `player` the player
        // screen (a movie resumed from "continue-watching"). Null, or a null answer, opens nothing.
        std::function<QWidget *(ContentsType kind, const std::shared_ptr<ContentModel> &item, bool player)> makeScreen;
        // Opens the search screen (the header's Search button).
        std::function<void()> openSearch;
        // Posters, logos and stills; none without.
        ImageCache *images = nullptr;
    };
    struct Inputs {
        bool gridMode = false;
        bool categoryOpened = false;                 // grid mode: the items of a category are shown
        std::function<void(bool)> setCategoryOpened; // tells the host
        std::function<void()> onBack;                // the host's Back
    };

    ContentScreen(ContentsType kind, Services services, Inputs inputs, QWidget *parent = nullptr);
    ~ContentScreen() override;

    // From the host: the kind shown changed; the selection and scroll positions start over.
    void setContentType(ContentsType kind);
    // From the host: its Back closed the open category (grid mode).
    void setCategoryOpened(bool opened);

    void selectCategory(int index, bool fromKeyboard = false, bool resetItem = true);
    void selectItem(int index, bool scrollIntoView = true);
    void openItem(int index);
    void back();
    void setOrderMode(int mode);

    ContentsType contentType() const { return m_contentType; }
    bool isGridMode() const { return m_gridMode; }
    bool isCategoryOpened() const { return m_categoryOpened; }
    bool isTall() const { return m_tall; }
    bool focusOnItems() const { return m_focusOnItems; }
    bool canNavigate() const { return m_canNavigate; }
    int selectedCategoryIndex() const { return m_selectedCategoryIndex; }
    int selectedItemIndex() const { return m_selectedItemIndex; }
    int orderMode() const { return m_orderMode; }
    int categoryColumns() const { return m_tall ? 4 : 3; }
    int itemColumns() const;
    std::shared_ptr<CategoryModel> selectedCategory() const { return m_selectedCategory; }
    bool isIndexReady() const;

    CategoryListModel *categoryModel() const { return m_categoryModel; }
    ContentItemModel *itemModel() const { return m_itemModel; }
    ContentGridView *categoryView() const { return m_categoryView; }
    ContentGridView *itemView() const { return m_itemView; }
    ContentItemDelegate *itemDelegate() const { return m_itemDelegate; }
    OrderByBtn *orderByBtn() const { return m_orderBy; }
    QLabel *itemHeader() const { return m_itemHeader; }
    QWidget *categoryPanel() const { return m_categoryPanel; }
    QWidget *itemPanel() const { return m_itemPanel; }
    QWidget *loadingView() const { return m_loading; }
    QWidget *noContentView() const { return m_noContent; }
    QWidget *currentView() const;

signals:
    // The no-content view asks for the playlist screen.
    void changePlaylist();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void afterFirstLayout() override;

private:
    QWidget *buildCategoryPanel();
    QWidget *buildItemPanel();
    void redraw();
    // The hidden-category list of this kind.
    Settings::Catalogue catalogue() const;
    void refreshMarks();
    void updateCells();
    void focusLater(bool scrollItemsToTop);
    void focusCurrent();
    void moveToCategory(int index);
    void moveToItem(int index);
    void openCategory();
    void goToDetail(const std::shared_ptr<ContentModel> &item);
    void showOpened(const std::shared_ptr<ContentModel> &item);

    ContentsType m_contentType;
    Services m_services;
    Inputs m_inputs;
    bool m_gridMode;
    bool m_categoryOpened;
    bool m_tall = false;
    bool m_focusOnItems = false;
    bool m_canNavigate = true;
    int m_selectedCategoryIndex = -1;
    QString m_selectedCategoryId; // id of the category chosen at that index
    int m_selectedItemIndex = -1;
    int m_orderMode = 0;
    std::shared_ptr<CategoryModel> m_selectedCategory;

    CataloguePresenter m_presenter;

    QStackedLayout *m_stack;
    QWidget *m_loading;
    QWidget *m_noContent;
    QWidget *m_main;
    QWidget *m_categoryPanel;
    QWidget *m_header = nullptr;
    QLabel *m_kindPicture = nullptr;
    ContentGridView *m_categoryView;
    CategoryListModel *m_categoryModel;
    QWidget *m_itemPanel;
    OrderByBtn *m_orderBy;
    QLabel *m_itemHeader;
    ContentGridView *m_itemView;
    ContentItemModel *m_itemModel;
    ContentItemDelegate *m_itemDelegate;
};
