// What a catalogue screen shows, worked out without a widget: the page, the categories left by
// the search and the user's hidden ids (stored and read back through the real settings), the
// selected category and channel, and the item order of every sort.
#include "blocs/catalogue/CataloguePresenter.h"
#include "blocs/content/ContentBloc.h"
#include "core/AppValues.h"
#include "store/Settings.h"
#include "store/StorageRepository.h"
#include "support/MemoryCatalogue.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Only id, title, category and `liked` are set; `liked` is what puts a channel in the favourites
// pseudo-category.
std::shared_ptr<ChannelModel> liveChannel(const QString &id, const QString &title, const QString &categoryId,
                                          bool liked = false)
{
    auto channel = std::make_shared<ChannelModel>(ChannelModel{.id = id, .title = title, .categoryId = categoryId});
    channel->liked = liked;
    return channel;
}

// Rating and date stay text, so the sorts must parse them; "n/a" and "oops" below test text that
// is no number.
std::shared_ptr<ContentModel> movie(const QString &id, const QString &title, const QString &categoryId,
                                    const QString &rating, const QString &added)
{
    return std::make_shared<ContentModel>(
        ContentModel{.id = id, .categoryId = categoryId, .title = title, .rating = rating, .added = added});
}

// Channel categories with two ids that a comma-joined list would confuse: "a,b" beside "a" and "b".
ContentState sampleState()
{
    // LOADED, so every test that uses this state unchanged gets the list page.
    ContentState state;
    state.status = ContentProcessStatus::LOADED;
    state.channelCategories = {category(CategoryModel::recentId, "Recent"),
                               category(CategoryModel::allId, "All"),
                               category(CategoryModel::favoritesId, "Favorites"),
                               category("news", "News"),
                               category("a,b", "Both"),
                               category("a", "Alpha"),
                               category("b", "Beta")};
    // Channels 2 and 5 are liked, two lower-case titles test case-blind sorting, and "news" holds
    // two channels.
    state.channels = {liveChannel("1", "Harbour News", "news"), liveChannel("2", "arena", "a,b", true),
                      liveChannel("3", "Morning News", "news"), liveChannel("4", "Zulu", "a"),
                      liveChannel("5", "beacon", "b", true)};
    state.movieCategories = {category(CategoryModel::allId, "All"), category("m1", "Drama"), category("m2", "Comedy")};
    // Three movies share "m1"; the ratings 7.5, 9, n/a and 8 and the dates 300, 100, 200 and oops
    // fix the sort rows below.
    state.movies = {movie("10", "Delta", "m1", "7.5", "300"), movie("11", "alpha", "m2", "9", "100"),
                    movie("12", "Charlie", "m1", "n/a", "200"), movie("13", "Bravo", "m1", "8", "oops")};
    return state;
}

// Keeps list order, so a comparison checks order as well as membership.
QStringList idsOf(const CategoryList &list)
{
    QStringList out;
    for (const auto &c : list)
        out.append(c->id);
    return out;
}

// The presenter's rows are positions in the state's full list, not in any filtered one, so this
// maps them back to ids.
template <class List> QStringList idsAt(const List &list, const std::vector<int> &rows)
{
    QStringList out;
    for (const int row : rows)
        out.append(list[row]->id);
    return out;
}

// Given to the presenter as the title to show; it renames "all", which is why the grid search for
// "EVERY" finds that category.
QString shownTitle(const CategoryModel &category)
{
    return category.id == CategoryModel::allId ? QStringLiteral("Everything") : category.title;
}

} // namespace

class CataloguePresenterTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Rebuilt for each test function and data row in init().
    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<Settings> m_settings;

    // The watched set is fixed at construction and handed back by the callback; settings are
    // shared, so later changes to them still reach the presenter.
    CataloguePresenter presenter(QSet<QString> watched = {})
    {
        return CataloguePresenter(m_settings, shownTitle, [watched] { return watched; });
    }

private slots:
    void init()
    {
        // Local data goes into the temporary directory, so stored settings never come from outside
        // the test object.
        AppValues::instance().localDataPath = m_dir.filePath(QStringLiteral("localData"));
        m_storage = std::make_shared<StorageRepository>();
        QVERIFY(QCoro::waitFor(m_storage->initCoreStorage()));
        // The data store is named after the current test function; every data row of one function
        // therefore opens the same store.
        QVERIFY(QCoro::waitFor(m_storage->initDataStroage(QString::fromLatin1(QTest::currentTestFunction()))));
        m_settings = std::make_shared<Settings>(m_storage, QStringLiteral("1234"));
    }
    void cleanup()
    {
        // Both pointers are dropped so the next init() starts from freshly built objects.
        m_settings.reset();
        m_storage.reset();
    }

    void pages_data()
    {
        // Status and page are int columns and are cast back to their enums in pages().
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("emptyLists");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("gridMode");
        QTest::addColumn<int>("page");
        const int loading = int(ContentProcessStatus::LOADING);
        const int loaded = int(ContentProcessStatus::LOADED);
        using Page = CataloguePresenter::Page;
        QTest::newRow("loading") << loading << false << "" << false << int(Page::Loading);
        // LOADING wins over lists, search and grid layout alike.
        QTest::newRow("loading hides what was there") << loading << false << "news" << true << int(Page::Loading);
        // INIT and FAILED with no lists both give the empty page.
        QTest::newRow("nothing loaded") << int(ContentProcessStatus::INIT) << true << "" << false << int(Page::Empty);
        QTest::newRow("failed load") << int(ContentProcessStatus::FAILED) << true << "" << false << int(Page::Empty);
        QTest::newRow("loaded") << loaded << false << "" << false << int(Page::List);
        // In the grid the search filters categories; "zzz" matches none, so the page is empty.
        QTest::newRow("grid search finds no category") << loaded << false << "zzz" << true << int(Page::Empty);
        // In the list layout the search filters channels, never the categories.
        QTest::newRow("list search keeps categories") << loaded << false << "zzz" << false << int(Page::List);
    }
    void pages()
    {
        QFETCH(int, status);
        QFETCH(bool, emptyLists);
        QFETCH(QString, search);
        QFETCH(bool, gridMode);
        QFETCH(int, page);
        // The default state has no lists; its status is then overwritten like the sample's.
        ContentState state = emptyLists ? ContentState{} : sampleState();
        state.status = ContentProcessStatus(status);
        state.searchTitle = search;
        // Channels and movies must reach the same page from the same state.
        for (ContentsType kind : {ContentsType::channel, ContentsType::movie}) {
            auto shown = presenter().present(state, CataloguePresenter::Query{.kind = kind, .gridMode = gridMode});
            QCOMPARE(int(shown.page), page);
            // A page other than the list never carries categories or rows.
            if (shown.page != CataloguePresenter::Page::List) {
                QVERIFY(shown.categories.isEmpty());
                QVERIFY(shown.rows.empty());
            }
        }
    }

    void hiddenCategories_data()
    {
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("shown");
        // The sample's live category ids in catalogue order, pseudo-categories first.
        const QStringList all{"recent", "all", "favorites", "news", "a,b", "a", "b"};
        QTest::newRow("none") << QStringList{} << all;
        QTest::newRow("an id with a comma hides only itself")
            << QStringList{"a,b"} << QStringList{"recent", "all", "favorites", "news", "a", "b"};
        QTest::newRow("its parts hide only themselves")
            << QStringList{"a", "b"} << QStringList{"recent", "all", "favorites", "news", "a,b"};
        // Pseudo-categories can be hidden like any other.
        QTest::newRow("a pseudo-category")
            << QStringList{"all"} << QStringList{"recent", "favorites", "news", "a,b", "a", "b"};
        // An id that no category has changes nothing.
        QTest::newRow("an unknown id") << QStringList{"x"} << all;
    }
    void hiddenCategories()
    {
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, shown);
        // Only the live catalogue's hidden list is set, so the movie list must stay whole.
        m_settings->setHiddenCategories(Settings::Catalogue::Live, hidden);
        // Read back from the store, as a fresh start would.
        m_settings = std::make_shared<Settings>(m_storage, QStringLiteral("1234"));
        // The comparison shows the list comes back as stored, an id with a comma still whole.
        QCOMPARE(m_settings->hiddenCategories(Settings::Catalogue::Live), hidden);
        // presenter() reads `m_settings`, so this presenter uses the settings just read back.
        const auto result =
            presenter().present(sampleState(), CataloguePresenter::Query{.kind = ContentsType::channel});
        QCOMPARE(idsOf(result.categories), shown);
        // Another kind's list is not touched by the live one.
        QCOMPARE(
            idsOf(
                presenter().present(sampleState(), CataloguePresenter::Query{.kind = ContentsType::movie}).categories),
            QStringList({"all", "m1", "m2"}));
    }

    void search_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("gridMode");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QStringList>("items"); // of "all"
        const int live = int(ContentsType::channel);
        const int movies = int(ContentsType::movie);
        const QStringList liveAll{"recent", "all", "favorites", "news", "a,b", "a", "b"};
        // Grid, category not opened: the search keeps categories whose shown title matches in any
        // case, and "all" still lists all five channels.
        QTest::newRow("grid: categories by shown title")
            << live << true << false << "EVERY" << QStringList{"all"} << QStringList{"1", "2", "3", "4", "5"};
        // Grid with a category opened: all categories stay and the search narrows that category's
        // channels to the two news titles.
        QTest::newRow("grid opened: items in any case")
            << live << true << true << "NEWS" << liveAll << QStringList{"1", "3"};
        QTest::newRow("list: items, never categories")
            << live << false << false << "news" << liveAll << QStringList{"1", "3"};
        QTest::newRow("list: no item matches") << live << false << false << "qqq" << liveAll << QStringList{};
        // "ALPHA" finds the lower-case title "alpha", movie 11.
        QTest::newRow("movies list") << movies << false << false << "ALPHA" << QStringList{"all", "m1", "m2"}
                                     << QStringList{"11"};
        // "dram" keeps only "m1", so "all" is gone and no items are checked.
        QTest::newRow("movies grid: categories")
            << movies << true << false << "dram" << QStringList{"m1"} << QStringList{};
    }
    void search()
    {
        QFETCH(int, kind);
        QFETCH(bool, gridMode);
        QFETCH(bool, opened);
        QFETCH(QString, search);
        QFETCH(QStringList, categories);
        QFETCH(QStringList, items);
        ContentState state = sampleState();
        state.searchTitle = search;
        const bool live = ContentsType(kind) == ContentsType::channel;
        // The row of "all" in the expected categories, or -1 when the search removes it, in which
        // case only the categories are compared.
        const int allRow = int(categories.indexOf(CategoryModel::allId));
        // The index points into the categories as presented, after the search has filtered them.
        const auto result = presenter().present(state, CataloguePresenter::Query{.kind = ContentsType(kind),
                                                                                 .gridMode = gridMode,
                                                                                 .categoryOpened = opened,
                                                                                 .categoryIndex = allRow});
        QCOMPARE(idsOf(result.categories), categories);
        if (allRow < 0)
            return;
        QCOMPARE(result.category->id, CategoryModel::allId);
        QCOMPARE(live ? idsAt(state.channels, result.rows) : idsAt(state.movies, result.rows), items);
    }

    void sortOrders_data()
    {
        QTest::addColumn<int>("kind");
        // Live channels take their order from the stored setting, movies from the query's grid
        // order mode.
        QTest::addColumn<int>("order"); // grid order mode, or the stored channel sort
        QTest::addColumn<QStringList>("ids");
        const int live = int(ContentsType::channel);
        const int movies = int(ContentsType::movie);
        QTest::newRow("channels: catalogue order")
            << live << int(Settings::ChannelSort::Default) << QStringList{"1", "2", "3", "4", "5"};
        // Case is ignored: arena, beacon, Harbour News, Morning News, Zulu.
        QTest::newRow("channels: a-z in any case")
            << live << int(Settings::ChannelSort::AToZ) << QStringList{"2", "5", "1", "3", "4"};
        QTest::newRow("channels: z-a") << live << int(Settings::ChannelSort::ZToA)
                                       << QStringList{"4", "3", "1", "5", "2"};
        QTest::newRow("movies: catalogue order")
            << movies << int(ContentGridIndex::byNumber) << QStringList{"10", "11", "12", "13"};
        // Text that is no number counts as 0.
        QTest::newRow("movies: added, oldest first")
            << movies << int(ContentGridIndex::byAdded) << QStringList{"13", "11", "12", "10"};
        // Ratings 9, 8, 7.5, then "n/a" counted as 0.
        QTest::newRow("movies: rating, best first")
            << movies << int(ContentGridIndex::byRating) << QStringList{"11", "13", "10", "12"};
        // alpha, Bravo, Charlie, Delta; lower-case "alpha" still sorts first.
        QTest::newRow("movies: a-z") << movies << int(ContentGridIndex::byTitleAZ)
                                     << QStringList{"11", "13", "12", "10"};
        QTest::newRow("movies: z-a") << movies << int(ContentGridIndex::byTitleZA)
                                     << QStringList{"10", "12", "13", "11"};
    }
    void sortOrders()
    {
        QFETCH(int, kind);
        QFETCH(int, order);
        QFETCH(QStringList, ids);
        const ContentState state = sampleState();
        const bool live = ContentsType(kind) == ContentsType::channel;
        // "all": second after "recent" in the live list, first among the movie categories.
        CataloguePresenter::Query query{.kind = ContentsType(kind), .categoryIndex = live ? -1 : 0};
        if (live)
            m_settings->setChannelSort(Settings::ChannelSort(order));
        else
            query.orderMode = order;
        // One presenter is kept so the second answer below shows whether it reads the setting
        // anew.
        auto p = presenter();
        const auto result = p.present(state, query);
        QCOMPARE(result.category->id, CategoryModel::allId);
        QCOMPARE(live ? idsAt(state.channels, result.rows) : idsAt(state.movies, result.rows), ids);
        if (live) {
            // A new stored order shows at the next answer of the same presenter.
            m_settings->setChannelSort(Settings::ChannelSort::Default);
            QCOMPARE(idsAt(state.channels, p.present(state, query).rows), QStringList({"1", "2", "3", "4", "5"}));
        }
    }

    void pseudoCategories()
    {
        const ContentState state = sampleState();
        // Channels 3 and 5 are watched, so "recent" has something to list.
        auto p = presenter({"3", "5"});
        // Index 0 is "recent": the watched ids, in catalogue order.
        QCOMPARE(idsAt(state.channels, p.present(state, CataloguePresenter::Query{.categoryIndex = 0}).rows),
                 QStringList({"3", "5"}));
        // Index 2 is "favorites": the liked channels 2 and 5.
        QCOMPARE(idsAt(state.channels, p.present(state, CataloguePresenter::Query{.categoryIndex = 2}).rows),
                 QStringList({"2", "5"}));
        // Index 4 is "a,b": only channel 2, not channel 4 in "a" or channel 5 in "b".
        QCOMPARE(idsAt(state.channels, p.present(state, CataloguePresenter::Query{.categoryIndex = 4}).rows),
                 QStringList({"2"}));
        // Nothing watched: "recent" lists nothing and has no row to preview.
        const auto none = presenter().present(state, CataloguePresenter::Query{.categoryIndex = 0});
        QVERIFY(none.rows.empty());
        QCOMPARE(none.defaultRow, -1);
        // A favourite set after the index was built shows at once.
        state.channels[0]->liked = true;
        QCOMPARE(idsAt(state.channels, p.present(state, CataloguePresenter::Query{.categoryIndex = 2}).rows),
                 QStringList({"1", "2", "5"}));
    }

    void defaultSelection_data()
    {
        QTest::addColumn<int>("categoryIndex");
        QTest::addColumn<QString>("categoryId");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<int>("selectedChannel");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("resolvedIndex");
        QTest::addColumn<int>("selectedRow");
        QTest::addColumn<int>("defaultRow");
        // Index -1 resolves to "all" while the reported index stays -1; with no selected channel,
        // row 0 is the default.
        QTest::newRow("nothing chosen: all, first channel")
            << -1 << "" << QStringList{} << -1 << "all" << -1 << -1 << 0;
        // Index 3 is "news", whose two channels make row 1 valid, so it is both selected and
        // default.
        QTest::newRow("a chosen row") << 3 << "" << QStringList{} << 1 << "news" << 3 << 1 << 1;
        // Row 7 is past the two news channels: nothing selected, default back to 0.
        QTest::newRow("a selected channel past the list") << 3 << "" << QStringList{} << 7 << "news" << 3 << -1 << 0;
        // Index 9 is past the seven categories, so the first, "recent", is used; the reported
        // index stays 9.
        QTest::newRow("past the end: the first") << 9 << "" << QStringList{} << -1 << "recent" << 9 << -1 << 0;
        // A category hidden before the chosen one: the choice follows its id.
        QTest::newRow("the chosen id moved up") << 4 << "a,b" << QStringList{"news"} << -1 << "a,b" << 3 << -1 << 0;
        QTest::newRow("the chosen id hidden: the row stays")
            << 4 << "a,b" << QStringList{"a,b"} << -1 << "a" << 4 << -1 << 0;
    }
    void defaultSelection()
    {
        QFETCH(int, categoryIndex);
        QFETCH(QString, categoryId);
        QFETCH(QStringList, hidden);
        QFETCH(int, selectedChannel);
        QFETCH(QString, category);
        QFETCH(int, resolvedIndex);
        QFETCH(int, selectedRow);
        QFETCH(int, defaultRow);
        m_settings->setHiddenCategories(Settings::Catalogue::Live, hidden);
        ContentState state = sampleState();
        // The state carries the same category index as the query, plus the selected channel row.
        state.selectedChannelCategoryIndex = categoryIndex;
        state.selectedChannelIndex = selectedChannel;
        // Channel 3 is watched so "recent" has one row in the past-the-end case.
        auto p = presenter({"3"});
        const auto result =
            p.present(state, CataloguePresenter::Query{.categoryIndex = categoryIndex, .categoryId = categoryId});
        QVERIFY(result.category);
        QCOMPARE(result.category->id, category);
        QCOMPARE(result.categoryIndex, resolvedIndex);
        QCOMPARE(result.selectedRow, selectedRow);
        QCOMPARE(result.defaultRow, defaultRow);
    }

    void liveTargetAsTheChannelListsShowIt_data()
    {
        QTest::addColumn<QString>("channelId");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<int>("sort");
        QTest::addColumn<int>("categoryIndex");
        QTest::addColumn<int>("channelIndex");
        const int plain = int(Settings::ChannelSort::Default);
        const int az = int(Settings::ChannelSort::AToZ);
        const int za = int(Settings::ChannelSort::ZToA);
        // Channel 3 is in "news" at index 3; its rows are 1 then 3, so channel 3 is row 1.
        QTest::newRow("catalogue order") << "3" << QStringList{} << plain << 3 << 1;
        QTest::newRow("a-z") << "3" << QStringList{} << az << 3 << 1;
        // Z to A puts Morning News before Harbour News, so row 0.
        QTest::newRow("z-a") << "3" << QStringList{} << za << 3 << 0;
        // Hiding "a,b" moves "a" from index 5 to 4; channel 4 is its only channel.
        QTest::newRow("a hidden category before it") << "4" << QStringList{"a,b"} << plain << 4 << 0;
        // Channel 2's own category is hidden, so the target is "all" at index 1, where it is row 1
        // in catalogue order.
        QTest::newRow("its category hidden: all") << "2" << QStringList{"a,b"} << plain << 1 << 1;
        QTest::newRow("hidden, a-z in all") << "2" << QStringList{"a,b"} << az << 1 << 0;
        // Z to A puts "arena" last of the five, row 4.
        QTest::newRow("hidden, z-a in all") << "2" << QStringList{"a,b"} << za << 1 << 4;
    }
    void liveTargetAsTheChannelListsShowIt()
    {
        QFETCH(QString, channelId);
        QFETCH(QStringList, hidden);
        QFETCH(int, sort);
        QFETCH(int, categoryIndex);
        QFETCH(int, channelIndex);
        m_settings->setHiddenCategories(Settings::Catalogue::Live, hidden);
        m_settings->setChannelSort(Settings::ChannelSort(sort));
        const ContentState state = sampleState();
        std::shared_ptr<ChannelModel> chosen;
        // Picks the channel with the wanted id; the last match would win.
        for (const auto &c : state.channels)
            chosen = c->id == channelId ? c : chosen;
        auto p = presenter();
        const auto target = p.liveTarget(state, *chosen);
        QCOMPARE(target.categoryIndex, categoryIndex);
        QCOMPARE(target.channelIndex, channelIndex);
        // The live lists, asked for that category, show the channel at that row.
        const auto shown = p.present(state, CataloguePresenter::Query{.categoryIndex = target.categoryIndex});
        // The row found must give back the very same shared channel.
        QCOMPARE(state.channels[shown.rows[size_t(target.channelIndex)]], chosen);
    }

    void titleSearchFindsPositions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("found");
        // Matches ignore case: titles 0, 1 and 3 hold "lantern" in three spellings.
        QTest::newRow("upper-case word in mixed-case titles") << "LANTERN" << QList<int>{0, 1, 3};
        // A title appears at most once in the answer, however often the text occurs in it.
        QTest::newRow("twice in one title counts once") << "an" << QList<int>{0, 1, 3};
        QTest::newRow("whole title") << "paper comets" << QList<int>{2};
        QTest::newRow("start of the first title") << "the" << QList<int>{0};
        QTest::newRow("end of the last title") << "ris" << QList<int>{4};
        // Titles are searched one by one, never joined, so text spanning titles 1 and 2 finds
        // nothing.
        QTest::newRow("not across two titles") << "festivalpaper" << QList<int>{};
        QTest::newRow("accented letters") << "ÉTÉ" << QList<int>{4};
        // Empty text finds nothing rather than everything.
        QTest::newRow("empty text finds nothing") << "" << QList<int>{};
    }
    void titleSearchFindsPositions()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, found);
        const ContentList list{movie("1", "The Lantern Keeper", "", "", ""), movie("2", "Lantern Festival", "", "", ""),
                               movie("3", "Paper Comets", "", "", ""), movie("4", "Night LANTERN", "", "", ""),
                               movie("5", "Un été à Paris", "", "", "")};
        // Positions returned are indices into `list`, in ascending order.
        const TitleIndex index = TitleIndex::build(list);
        const std::vector<int> all = index.find(text);
        QCOMPARE(QList<int>(all.begin(), all.end()), found);
        // Narrowing an earlier answer gives the same as a search over the whole list.
        const std::vector<int> everything{0, 1, 2, 3, 4};
        // Passing earlier positions restricts the search to them without changing the order.
        const std::vector<int> narrowed = index.find(text, &everything);
        QCOMPARE(QList<int>(narrowed.begin(), narrowed.end()), found);
        const std::vector<int> some{1, 2};
        const std::vector<int> within = index.find(text, &some);
        QList<int> expected;
        for (int i : found)
            if (i == 1 || i == 2)
                expected.append(i);
        QCOMPARE(QList<int>(within.begin(), within.end()), expected);
        // A part at a time, whatever the part's size, adds up to the same answer.
        for (const int part : {1, 2, 5}) {
            std::vector<int> parts;
            int from = 0;
            int rounds = 0;
            // scan searches from position `from` over at most `part` titles, appends matches to
            // `parts` and returns where the next round starts; `rounds` stops the loop after size
            // + 1 rounds should a scan not advance.
            while (from < index.size() && ++rounds <= index.size() + 1)
                from = index.scan(text.toLower(), from, part, parts);
            // The rounds must end exactly at the last title.
            QCOMPARE(from, index.size());
            QCOMPARE(QList<int>(parts.begin(), parts.end()), found);
        }
    }

    // The controller builds the index once, when the catalogue loads; every screen's presenter
    // then shares it rather than building one of its own.
    void oneIndexPerCatalogue()
    {
        auto source = std::make_shared<MemorySource>();
        const ContentState sample = sampleState();
        source->lists = sample;
        ContentBloc bloc(source, nullptr, m_storage);
        // Loading is asynchronous; QTRY_COMPARE runs the event loop until the state reads LOADED.
        bloc.loadContents();
        QTRY_COMPARE(bloc.state().status, ContentProcessStatus::LOADED);
        const ContentState &state = bloc.state();
        QVERIFY(state.index);
        // isFor ties the index to these very lists.
        QVERIFY(state.index->isFor(state));
        auto a = presenter();
        auto b = presenter();
        // indexOf hands back the state's own index, not a copy, when it belongs to that state.
        QCOMPARE(a.indexOf(state), state.index);
        QCOMPARE(b.present(state, CataloguePresenter::Query{.kind = ContentsType::movie}).index, state.index);
        // Delta, Charlie and Bravo are the three movies in "m1".
        QCOMPARE(state.index->movies->categoryCount("m1"), 3);
        // The live list's counts keep "a,b" apart from "a" and "b".
        const QHash<QString, int> counts = state.index->channelCategoryCounts;
        // Pseudo-categories have no count; only real category ids appear.
        QCOMPARE(counts, (QHash<QString, int>{{"news", 2}, {"a,b", 1}, {"a", 1}, {"b", 1}}));
        // Lists that came without one get an index built for them.
        const auto own = a.indexOf(sample);
        QVERIFY(own && own != state.index && own->isFor(sample));
    }
};

// GUI-less main: no widget is created.
QTEST_GUILESS_MAIN(CataloguePresenterTest)
#include "CataloguePresenterTest.moc"
