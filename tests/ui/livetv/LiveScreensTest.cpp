/*
 * Qt Test UI tests for the live-TV channel list and the contents screen that hosts it. In these
 * tests the video area is never backed by a real stream, except where one test opens a local clip
 * directly. In each test, init builds a fresh LiveWorld catalogue, the test may edit the source
 * lists, and then it calls m_world->load() and opens a ChannelsScreen or ContentsScreen on a
 * ScreenStack. Keys, clicks and direct calls drive the screen, and the checks read the controller
 * through m_world->bloc->state() as well as the widgets. The screen's callbacks write into member
 * counters and lists, which the tests compare afterwards. cleanup tears down the stack before the
 * world.
 */
#include "LiveFixtures.h"
#include "player/PlaybackService.h"

#include "player/VideoPlayer.h"
#include "store/StorageKeys.h"
#include "support/MediaFixtures.h"
#include "support/TestEnv.h"
#include "views/base/ScreenStack.h"
#include "views/channels/ChannelsScreen.h"
#include "views/shell/ContentsScreen.h"
#include "views/theme/AppTheme.h"
#include "views/widgets/BackBtn.h"
#include "views/widgets/CategoryItem.h"
#include "views/widgets/LockInputWidget.h"
#include "views/widgets/NormalBtn.h"
#include "views/widgets/PinCodeWidget.h"
#include "views/widgets/SearchView.h"
#include "views/widgets/TextBtn.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// A playlist's channel categories: the three pseudo-categories, then the source's own.
void fillCatalogue(MemorySource &source, int perCategory = 4)
{
    // The three pseudo-categories take indices 0 to 2 (recent, all, favorites), so source category
    // c sits at index 3 + c. That gives 11 categories: 3 is News, 4 is Sport, 5 is XXX Night, up
    // to 10 for Local. The tests select categories by these indices.
    source.lists.channelCategories = {category(QStringLiteral("recent"), QString()),
                                      category(QStringLiteral("all"), QString()),
                                      category(QStringLiteral("favorites"), QString())};
    // The third title is the adult one; the PIN tests expect the prompt when moving from Sport
    // (index 4) to it (index 5).
    const QStringList titles{QStringLiteral("News"),  QStringLiteral("Sport"), QStringLiteral("XXX Night"),
                             QStringLiteral("Kids"),  QStringLiteral("Music"), QStringLiteral("Docs"),
                             QStringLiteral("Films"), QStringLiteral("Local")};
    // With the default of four per category this yields 32 channels, stored category by category
    // in catalogue order.
    for (int c = 0; c < titles.size(); ++c) {
        // Category ids run from "100" for News to "107" for Local.
        const QString id = QString::number(100 + c);
        source.lists.channelCategories.append(category(id, titles[c]));
        for (int i = 0; i < perCategory; ++i) {
            // Titles out of alphabetical order, so sorting shows.
            const QString title = titles[c] + QLatin1Char(' ') + QChar(u'D' - i);
            // The channel id is the category id, a dash and the position, e.g. "100-0". With i
            // counting up from 0 the titles count down: "News D", "News C", "News B", "News A". So
            // channels[0..3] are News D..A and channels[4..7] are Sport D..A.
            source.lists.channels.append(channel(id + QLatin1Char('-') + QString::number(i), title, id));
        }
    }
}

// Types the PIN into the prompt on top of the stack and confirms it.
bool answerPin(ScreenStack *stack, const QString &pin)
{
    // Returns false when the stack is empty or its top screen holds no PinCodeWidget, so the
    // caller's QVERIFY fails instead of dereferencing null.
    auto *prompt = stack->top() ? stack->top()->findChild<PinCodeWidget *>() : nullptr;
    if (!prompt)
        return false;
    // Clearing first keeps digits from an earlier answer out of this one.
    prompt->input()->clear();
    QTest::keyClicks(prompt->input()->lineEdit(), pin);
    // The check is triggered directly rather than through a confirm key.
    prompt->checkPin();
    return true;
}

// Titles in list order, so that orderings can be compared as plain string lists.
QStringList titles(const ChannelList &list)
{
    QStringList out;
    for (const auto &c : list)
        out.append(c->title);
    return out;
}

} // namespace

class LiveScreensTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveWorld> m_world;
    // Owns the pushed screens; it is reset in cleanup before the world the screens were given
    // services from.
    std::unique_ptr<ScreenStack> m_stack;
    // Incremented once per onBack call; the Escape and leave tests compare it to show the screen
    // asks to leave exactly once.
    int m_backs = 0;
    // Each onFullScreen argument in call order, e.g. {true, false} after entering and leaving full
    // screen.
    QList<bool> m_fullScreens;
    // Each onCategoryOpened argument in call order.
    QList<bool> m_opened;
    // Copied into the services when openChannels runs, so a test must set it before opening the
    // screen; it is null otherwise.
    std::function<void(std::shared_ptr<ChannelModel>, std::function<void()>)> m_openMultiview;

    // Builds the screen's services from the world and wires the inputs to the recording members
    // above. It returns nullptr if the window is never exposed, which the callers' QVERIFY(screen)
    // turns into a failure. A 720-pixel-high window gives a 3-column grid and the taller 900 gives
    // 4, as gridArrowDownMovesByColumns checks.
    ChannelsScreen *openChannels(bool gridMode, QSize window = {1280, 720})
    {
        ChannelsScreen::Services services;
        services.content = m_world->bloc;
        services.settings = m_world->settings;
        services.history = m_world->history;
        services.pinGuard = m_world->pinGuard;
        services.openMultiview = m_openMultiview;
        ChannelsScreen::Inputs inputs;
        inputs.isGridMode = gridMode;
        inputs.onBack = [this] { ++m_backs; };
        inputs.onFullScreen = [this](bool full) { m_fullScreens.append(full); };
        inputs.onCategoryOpened = [this](bool opened) { m_opened.append(opened); };
        auto *screen = new ChannelsScreen(std::move(services), std::move(inputs));
        m_stack->resize(window);
        m_stack->push(screen);
        m_stack->show();
        if (!QTest::qWaitForWindowExposed(m_stack.get()))
            return nullptr;
        return screen;
    }

    // Sends the key where the application's focus is, falling back to the screen when nothing has
    // focus, as a real keypress would land.
    void key(QWidget *screen, int k)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : screen;
        QTest::keyClick(target, Qt::Key(k));
    }

private slots:
    // Runs before every test. It builds a fresh catalogue and resets the recorders, and it clears
    // m_openMultiview so that a closure capturing an earlier test's locals is not handed to a new
    // screen.
    void init()
    {
        m_world = std::make_unique<LiveWorld>();
        fillCatalogue(*m_world->source);
        m_stack = std::make_unique<ScreenStack>();
        m_backs = 0;
        m_fullScreens.clear();
        m_opened.clear();
        m_openMultiview = nullptr;
    }
    // The stack goes first so the screens are destroyed while the world objects they were given
    // still exist.
    void cleanup()
    {
        m_stack.reset();
        m_world.reset();
    }

    // On first open the "all" category (index 1) is selected and its first channel is previewed;
    // the guide is fetched once for it.
    void firstOpenSelectsAllAndPreviewsFirstChannel()
    {
        m_world->load();
        auto *screen = openChannels(false);
        QVERIFY(screen);
        QCOMPARE(screen->selectedCategory()->id, QStringLiteral("all"));
        QCOMPARE(screen->selectedChannel(), m_world->source->lists.channels.first());
        QCOMPARE(screen->channels().size(), m_world->source->lists.channels.size());
        // The guide: the current show and the two after it (fewer than four remain).
        QTRY_COMPARE(screen->upcomingPrograms().size(), 3);
        QCOMPARE(screen->upcomingPrograms().first()->id, QStringLiteral("10"));
        QCOMPARE(screen->selectedChannel()->programs.size(), 3);
        QVERIFY(screen->programRows().first()->text().contains(QStringLiteral("Show 1")));
        // Times are written as the player's banner writes them ("10:00 AM - 10:30 AM").
        QVERIFY2(screen->programRows().first()->text().contains(
                     QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d (AM|PM) - \\d\\d:\\d\\d (AM|PM) "))),
                 qPrintable(screen->programRows().first()->text()));
        // With three programmes only three rows carry text; the fourth row is hidden.
        QVERIFY(screen->programRows()[3]->isHidden());
        // Later state changes do not ask again.
        m_world->bloc->searchTitle(true, QString());
        QTest::qWait(100);
        // An empty search still changes the controller state, yet the guide count stays at one, so
        // the guide is asked for once per selection and not on every state change.
        QCOMPARE(m_world->guideRequests.load(), 1);
        QCOMPARE(screen->programRequests(), 1);
    }

    // With an empty source the screen shows its no-content view, selects a placeholder channel
    // with id "none", and never asks for a guide.
    void loadingAndEmptyCatalogue()
    {
        m_world->source->lists = {};
        m_world->load();
        auto *screen = openChannels(false);
        QVERIFY(screen);
        QVERIFY(screen->noContentView());
        QCOMPARE(screen->selectedChannel()->id, QStringLiteral("none"));
        QCOMPARE(m_world->guideRequests.load(), 0);
    }

    // Exercises the ZToA sort across one category of each kind. It likes channels[1] (News C) and
    // channels[6] (Sport B). Its watched list names News D, Sport C and Sport D.
    void sortZtoAEverywhere()
    {
        auto &channels = m_world->source->lists.channels;
        channels[1]->liked = true;
        channels[6]->liked = true;
        m_world->settings->setChannelSort(Settings::ChannelSort::ZToA);
        // Viewed most recently first; the list keeps catalogue order before sorting.
        m_world->storage->saveStringData(QStringLiteral("watched-channels"),
                                         channels[0]->id + u',' + channels[5]->id + u',' + channels[4]->id);
        m_world->load();
        auto *screen = openChannels(false);
        QVERIFY(screen);
        // Takes the list by value and returns it sorted case-insensitively from Z to A, so each
        // case states its expected titles in any order.
        const auto descending = [](QStringList list) {
            std::sort(list.begin(), list.end(),
                      [](const QString &a, const QString &b) { return a.toLower() > b.toLower(); });
            return list;
        };
        struct Case {
            int category;
            QStringList expected;
        };
        // Worked cases: recent (0) becomes Sport D, Sport C, News D; favorites (2) becomes Sport
        // B, News C; News (3) stays News D, C, B, A, already descending.
        const QList<Case> cases{
            {1, descending(titles(channels))},
            {0, descending({channels[0]->title, channels[4]->title, channels[5]->title})},
            {2, descending({channels[1]->title, channels[6]->title})},
            {3, descending({channels[0]->title, channels[1]->title, channels[2]->title, channels[3]->title})},
        };
        for (const Case &c : cases) {
            screen->selectCategory(c.category);
            // The wait makes the controller reach the category before the list is read; the list
            // itself is read without waiting.
            QTRY_COMPARE(m_world->bloc->state().selectedChannelCategoryIndex, c.category);
            QCOMPARE(titles(screen->channels()), c.expected);
        }
    }

    // A sort order chosen while the channel list is open redraws it in place, as does a live
    // category hidden meanwhile.
    void settingsChangesRedrawTheOpenList()
    {
        m_world->load();
        auto *screen = openChannels(false);
        QVERIFY(screen);
        screen->selectCategory(1);
        QTRY_COMPARE(m_world->bloc->state().selectedChannelCategoryIndex, 1);
        // Catalogue order is the Default sort; it starts with News D, so it differs from
        // ascending, as the next checks assert.
        const QStringList catalogueOrder = titles(m_world->source->lists.channels);
        QCOMPARE(titles(screen->channels()), catalogueOrder);
        QStringList ascending = catalogueOrder;
        std::sort(ascending.begin(), ascending.end(),
                  [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
        // Without this the A-to-Z check could pass even if the sort were never applied.
        QVERIFY(ascending != catalogueOrder);

        m_world->settings->setChannelSort(Settings::ChannelSort::AToZ);
        // Plain QCOMPAREs: the open list must already show the new order when the setting returns,
        // without waiting for the event loop.
        QCOMPARE(titles(screen->channels()), ascending);
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        m_world->settings->setChannelSort(Settings::ChannelSort::ZToA);
        QCOMPARE(titles(screen->channels()), descending);
        m_world->settings->setChannelSort(Settings::ChannelSort::Default);
        QCOMPARE(titles(screen->channels()), catalogueOrder);

        // Index 3 is the first source category (News, id "100"). value() yields a null pointer
        // past the end, which leaves the id empty and fails the next check.
        const QString hidden = screen->categories().value(3) ? screen->categories().value(3)->id : QString();
        QVERIFY(!hidden.isEmpty());
        m_world->settings->setHiddenCategories(Settings::Catalogue::Live, {hidden});
        for (const auto &category : screen->categories())
            QVERIFY(category->id != hidden);
    }

    // Sport (index 4) has four channels. Reselecting it must leave channel 2 selected rather than
    // resetting to the first channel.
    void sameCategoryTwiceKeepsTheChannel()
    {
        m_world->load();
        auto *screen = openChannels(false);
        QVERIFY(screen);
        screen->selectCategory(4);
        QTRY_COMPARE(m_world->bloc->state().selectedChannelCategoryIndex, 4);
        screen->selectChannel(2);
        QTRY_COMPARE(m_world->bloc->state().selectedChannelIndex, 2);
        const auto chosen = screen->selectedChannel();
        screen->selectCategory(4);
        // A short wait gives any queued reset time to show before the index is compared.
        QTest::qWait(80);
        QCOMPARE(m_world->bloc->state().selectedChannelIndex, 2);
        QCOMPARE(screen->selectedChannel(), chosen);
        QCOMPARE(screen->channels().size(), 4);
    }

    // Down moves by one grid row among the 11 categories. With 3 columns, 1 goes to 4. With 4
    // columns, 2 goes to 6. From 9 with 3 columns, 9 + 3 = 12 is past index 10, so the selection
    // stays; likewise 8 with 4 columns.
    void gridArrowDownMovesByColumns_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("expected");
        QTest::newRow("3 columns") << QSize(1280, 720) << 1 << 4;
        QTest::newRow("4 columns") << QSize(1600, 900) << 2 << 6;
        QTest::newRow("3 columns, last row") << QSize(1280, 720) << 9 << 9;
        QTest::newRow("4 columns, last row") << QSize(1600, 900) << 8 << 8;
    }
    void gridArrowDownMovesByColumns()
    {
        QFETCH(QSize, window);
        QFETCH(int, start);
        QFETCH(int, expected);
        m_world->load();
        auto *screen = openChannels(true, window);
        QVERIFY(screen);
        // The 1600x900 window is the only one taller than 720 here, and it is the one with four
        // columns.
        QCOMPARE(screen->gridColumns(), window.height() > 720 ? 4 : 3);
        // The true argument leaves the category closed, as the next check confirms; a Down in an
        // opened category would move among its channels instead.
        screen->selectCategory(start, true);
        QTRY_COMPARE(m_world->bloc->state().selectedChannelCategoryIndex, start);
        QVERIFY(!screen->isCategoryOpened());
        key(screen, Qt::Key_Down);
        QTest::qWait(80);
        QCOMPARE(m_world->bloc->state().selectedChannelCategoryIndex, expected);
    }

    // Screenshots of the category grid and, once a category is open, its channels; written
    // under the build folder for review. The pictures must show more than one flat colour.
    void gridModeScreenshots()
    {
        // The program's own theme and window background, as the user sees the screen.
        AppTheme::apply(*qApp);
        // A dark window colour painted behind the screen, with auto-fill so it is part of the
        // grab.
        QPalette dark = m_stack->palette();
        dark.setColor(QPalette::Window, QColor(0xFF101014));
        m_stack->setPalette(dark);
        m_stack->setAutoFillBackground(true);
        m_world->load();
        auto *screen = openChannels(true);
        QVERIFY(screen);
        QTRY_VERIFY(screen->checkFocusExist());
        const QString folder = TestEnv::binDir() + QStringLiteral("/screenshots/livetv");
        QVERIFY(QDir().mkpath(folder));
        // Saves the grab, then samples every seventh pixel in each direction and stops at 16
        // distinct colours. Fewer than 16 means an almost uniform picture, such as an unpainted
        // window.
        const auto shoot = [&](const QString &name) {
            QTest::qWait(100);
            const QImage image = m_stack->grab().toImage();
            QVERIFY(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
            QSet<QRgb> colours;
            for (int y = 0; y < image.height() && colours.size() < 16; y += 7)
                for (int x = 0; x < image.width() && colours.size() < 16; x += 7)
                    colours.insert(image.pixel(x, y));
            QVERIFY2(colours.size() >= 16, qPrintable(name));
        };
        shoot(QStringLiteral("channels-grid-categories"));
        // Return on the focused category opens it, so the second picture shows its channels.
        key(screen, Qt::Key_Return);
        QVERIFY(screen->isCategoryOpened());
        shoot(QStringLiteral("channels-grid-opened"));
    }

    // In grid mode the channel view stays hidden until a category is opened.
    void gridEnterOpensAndEscapeCloses()
    {
        m_world->load();
        auto *screen = openChannels(true);
        QVERIFY(screen);
        QVERIFY(!screen->channelView()->isVisible());
        QTRY_VERIFY(screen->checkFocusExist());
        key(screen, Qt::Key_Return);
        QVERIFY(screen->isCategoryOpened());
        QCOMPARE(m_opened, QList<bool>{true});
        QVERIFY(screen->channelView()->isVisible());
        QVERIFY(!screen->categoryView()->isVisible());
        // The first Escape only closes the category; onBack is not called.
        key(screen, Qt::Key_Escape);
        QVERIFY(!screen->isCategoryOpened());
        QCOMPARE(m_opened, (QList<bool>{true, false}));
        QCOMPARE(m_backs, 0);
        // The second Escape asks to leave.
        key(screen, Qt::Key_Escape);
        QCOMPARE(m_backs, 1);
        key(screen, Qt::Key_Escape); // a second Escape does not leave twice
        QCOMPARE(m_backs, 1);
    }

    // In the grid, the search first filters categories. "SPO" matches only Sport regardless of
    // case, a string with no match shows the no-content view, and an empty string restores the
    // grid.
    void gridSearchFiltersCategoriesThenChannels()
    {
        m_world->load();
        auto *screen = openChannels(true);
        QVERIFY(screen);
        m_world->bloc->searchTitle(true, QStringLiteral("SPO"));
        QTRY_COMPARE(screen->categories().size(), 1);
        QCOMPARE(screen->categories().first()->title, QStringLiteral("Sport"));
        m_world->bloc->searchTitle(true, QStringLiteral("nothing like it"));
        QTRY_VERIFY(screen->noContentView());
        m_world->bloc->searchTitle(true, QString());
        QTRY_VERIFY(!screen->noContentView());
        screen->selectCategory(1); // a click opens "all"
        QTRY_VERIFY(screen->isCategoryOpened());
        // Once a category is open the same search filters channels: "kids" matches Kids D to A,
        // four channels.
        m_world->bloc->searchTitle(true, QStringLiteral("kids"));
        QTRY_COMPARE(screen->channels().size(), 4);
        QVERIFY(screen->categories().size() > 1); // the categories are no longer filtered
    }

    // Channel 2 is selected before the focus moves to the category list; Right from there plays it
    // full screen.
    void rightOpensSelectedChannelFullScreenAndEscapeReturns()
    {
        m_world->load();
        auto *screen = openChannels(false);
        QVERIFY(screen);
        screen->selectChannel(2);
        QTRY_COMPARE(m_world->bloc->state().selectedChannelIndex, 2);
        screen->selectCategory(1, true);
        QTRY_VERIFY(screen->categoryView()->hasFocus());
        QVERIFY(screen->isCategoryFocused());
        key(screen, Qt::Key_Right);
        QVERIFY(screen->isPlayerFullScreen());
        QCOMPARE(m_fullScreens, QList<bool>{true});
        // The screen refuses to leave while the player is full screen, and allows it again after
        // Escape.
        QVERIFY(!screen->canLeave());
        // Down zaps to the next channel while full screen.
        key(screen, Qt::Key_Down);
        QTRY_COMPARE(m_world->bloc->state().selectedChannelIndex, 3);
        QVERIFY(screen->isPlayerFullScreen());
        key(screen, Qt::Key_Escape);
        QVERIFY(!screen->isPlayerFullScreen());
        QCOMPARE(m_fullScreens, (QList<bool>{true, false}));
        QCOMPARE(m_backs, 0);
        QVERIFY(screen->canLeave());
    }

    // News (index 3) has four channels. A skip back from the first stays at 0.
    void skipStopsAtTheEnds()
    {
        m_world->load();
        auto *screen = openChannels(false);
        QVERIFY(screen);
        screen->selectCategory(3);
        QTRY_COMPARE(m_world->bloc->state().selectedChannelCategoryIndex, 3);
        screen->selectChannel(0);
        QTRY_COMPARE(m_world->bloc->state().selectedChannelIndex, 0);
        screen->onSkip(false);
        QTest::qWait(30);
        QCOMPARE(m_world->bloc->state().selectedChannelIndex, 0);
        // Forward skips reach 1, 2 and 3; the fourth stays at 3, the last index, which std::min(i,
        // 3) expects.
        for (int i = 1; i <= 4; ++i) {
            screen->onSkip(true);
            QTRY_COMPARE(m_world->bloc->state().selectedChannelIndex, std::min(i, 3));
        }
        QCOMPARE(screen->selectedChannel(), screen->channels().last());
        // Each skip counts as viewed.
        QTRY_VERIFY(
            m_world->storage->getWatchedContents(QStringLiteral("channel")).contains(screen->selectedChannel()->id));
    }

    // Replaces News D with "Adult Zone", which stays in News (id "100"), so the "all" category
    // holds an adult channel at index 0.
    void adultCategoryAsksPinOnEveryMove()
    {
        // An adult channel outside an adult category asks too.
        m_world->source->lists.channels[0] =
            channel(QStringLiteral("x0"), QStringLiteral("Adult Zone"), QStringLiteral("100"));
        m_world->load();
        auto *screen = openChannels(false);
        QVERIFY(screen);
        const QString pin = m_world->settings->lockCode();
        screen->selectCategory(4, true); // Sport; the adult one is next
        QTRY_COMPARE(m_world->bloc->state().selectedChannelCategoryIndex, 4);
        // Two rounds show the PIN is asked on every move into the adult category, not remembered
        // after one correct answer.
        for (int round = 0; round < 2; ++round) {
            const int depth = m_stack->depth();
            key(screen, Qt::Key_Down);
            // The prompt is pushed on top of the stack while the selection is held at Sport until
            // the PIN is given.
            QCOMPARE(m_stack->depth(), depth + 1); // the prompt, nothing selected yet
            QTest::qWait(30);
            QCOMPARE(m_world->bloc->state().selectedChannelCategoryIndex, 4);
            QVERIFY(answerPin(m_stack.get(), pin));
            QTRY_COMPARE(m_world->bloc->state().selectedChannelCategoryIndex, 5);
            QTRY_COMPARE(m_stack->depth(), depth);
            screen->selectCategory(4, true);
            QTRY_COMPARE(m_world->bloc->state().selectedChannelCategoryIndex, 4);
        }
        // Inside the adult category channels open without a PIN.
        screen->selectCategory(5, true);
        QTRY_COMPARE(m_world->bloc->state().selectedChannelCategoryIndex, 5);
        const int depth = m_stack->depth();
        // Inside the adult category Right and Down move through channels with no prompt; the stack
        // depth stays unchanged.
        key(screen, Qt::Key_Right);
        // The controller holds the selection: the next key moves on from the one it took.
        QTRY_COMPARE(m_world->bloc->state().selectedChannelIndex, 0);
        key(screen, Qt::Key_Down);
        QTRY_COMPARE(m_world->bloc->state().selectedChannelIndex, 1);
        QCOMPARE(m_stack->depth(), depth);
        // In "all", the adult channel asks.
        screen->selectCategory(1, true);
        QTRY_COMPARE(m_world->bloc->state().selectedChannelCategoryIndex, 1);
        // In "all", channel 1 is News C; Up moves onto the Adult Zone at index 0, which asks for
        // the PIN.
        screen->selectChannel(1);
        QTRY_COMPARE(m_world->bloc->state().selectedChannelIndex, 1);
        key(screen, Qt::Key_Up);
        QCOMPARE(m_stack->depth(), depth + 1);
        QVERIFY(answerPin(m_stack.get(), pin));
        QTRY_COMPARE(m_world->bloc->state().selectedChannelIndex, 0);
    }

    // M and the Multiview button hand the previewed channel to the multiview page, and only from
    // the channel lists (full screen zaps instead).
    void multiviewKeyAndButtonOpenThePage()
    {
        // The closure records each channel handed over and keeps the done callback; calling it
        // stands in for the multiview page closing.
        m_world->load();
        QList<std::shared_ptr<ChannelModel>> asked;
        std::function<void()> closed;
        m_openMultiview = [&](std::shared_ptr<ChannelModel> channel, std::function<void()> done) {
            asked.append(channel);
            closed = std::move(done);
        };
        auto *screen = openChannels(false);
        QVERIFY(screen);
        screen->selectChannel(2);
        QTRY_COMPARE(m_world->bloc->state().selectedChannelIndex, 2);
        key(screen, Qt::Key_M);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0], screen->selectedChannel());
        // While the multiview page is open the preview player is inactive; it becomes active again
        // once the page reports it is done.
        QVERIFY(!screen->isPlayerActive());
        closed();
        QVERIFY(screen->isPlayerActive());
        QVERIFY(screen->multiviewButton()->isVisible());
        QTest::mouseClick(screen->multiviewButton(), Qt::LeftButton);
        QCOMPARE(asked.size(), 2);
        closed();
        // Return plays the channel full screen; from there M opens nothing, so the count stays at
        // two.
        key(screen, Qt::Key_Return);
        QVERIFY(screen->isPlayerFullScreen());
        key(screen, Qt::Key_M);
        QCOMPARE(asked.size(), 2);
    }

    // Toggling the favourite marks the channel liked, flips the button label, and stores the id in
    // the favourite contents.
    void favouriteButtonFollowsTheRecord()
    {
        m_world->load();
        auto *screen = openChannels(false);
        QVERIFY(screen);
        const auto first = screen->selectedChannel();
        QCOMPARE(screen->favoriteButton()->label(), QStringLiteral("Add to Favorite"));
        screen->toggleFavorite();
        QTRY_VERIFY(first->liked);
        QTRY_COMPARE(screen->favoriteButton()->label(), QStringLiteral("Remove from Favorite"));
        QVERIFY(m_world->storage->getFavoriteContents(QStringLiteral("channel")).contains(first->id));
        QVERIFY(screen->catchUpButton()->isVisible());
    }

    // CategoryItem::count and title work on a bare ContentState. The three movies carry these
    // flags: m1 is in progress at 0.4, m2 and m3 are watched, and m3 is also liked.
    void categoryCountsAndTitles()
    {
        ContentState state;
        auto m1 =
            std::make_shared<ContentModel>(ContentModel{.id = QStringLiteral("1"), .categoryId = QStringLiteral("c")});
        auto m2 =
            std::make_shared<ContentModel>(ContentModel{.id = QStringLiteral("2"), .categoryId = QStringLiteral("c")});
        auto m3 =
            std::make_shared<ContentModel>(ContentModel{.id = QStringLiteral("3"), .categoryId = QStringLiteral("d")});
        m1->progress = 0.4;
        m2->watched = true;
        m3->watched = true;
        m3->liked = true;
        state.movies = {m1, m2, m3};
        struct Case {
            QString id;
            int count;
            QString title;
        };
        // Expected counts follow those flags. "all" gives 3. "recent" gives 2, the watched m2 and
        // m3. "continue-watching" gives 1, m1 with progress. "favorites" gives 1, the liked m3.
        // "c" gives 2, for m1 and m2. The pseudo-categories get fixed titles and any other id
        // keeps its own title.
        const QList<Case> cases{{QStringLiteral("all"), 3, QStringLiteral("All")},
                                {QStringLiteral("recent"), 2, QStringLiteral("Recently Viewed")},
                                {QStringLiteral("continue-watching"), 1, QStringLiteral("Resume to Watch")},
                                {QStringLiteral("favorites"), 1, QStringLiteral("Favorite")},
                                {QStringLiteral("c"), 2, QStringLiteral("own")}};
        for (const Case &c : cases) {
            const CategoryModel model{c.id, QStringLiteral("own")};
            QCOMPARE(CategoryItem::count(state, ContentsType::movie, model), c.count);
            QCOMPARE(CategoryItem::title(model), c.title);
        }
        QCOMPARE(CategoryItem::kindWord(ContentsType::channel), QStringLiteral("channels"));

        // Adult titles in any case ask for the PIN; others run at once.
        m_stack->resize(1280, 720);
        m_stack->show();
        // A plain host pushed on the stack gives the prompt a parent, and gives a depth to compare
        // against.
        auto *host = new QWidget;
        m_stack->push(host);
        for (const QString &title :
             {QStringLiteral("XXX Movies"), QStringLiteral("aDuLt Films"), QStringLiteral("Comedy")}) {
            int ran = 0;
            const int depth = m_stack->depth();
            // A non-adult title runs the callback at once. An adult title pushes a prompt and runs
            // the callback only after the PIN is accepted; the mixed-case "aDuLt" shows the check
            // ignores case.
            CategoryItem::choose(host, m_world->pinGuard, CategoryModel{QStringLiteral("x"), title}, [&ran] { ++ran; });
            const bool adult = title != QLatin1String("Comedy");
            QCOMPARE(ran, adult ? 0 : 1);
            QCOMPARE(m_stack->depth(), adult ? depth + 1 : depth);
            if (adult) {
                QVERIFY(answerPin(m_stack.get(), m_world->settings->lockCode()));
                QCOMPARE(ran, 1);
            }
        }
    }

    // ---- The contents screen -------------------------------------------------------------

    void contentsScreenListModeAndLeavesOnce()
    {
        // The contents screen in list mode is given a playback service with no repository, null
        // outputs and a video factory that returns null; close only counts calls.
        m_world->load();
        int closes = 0;
        ContentsScreen::Services services;
        services.content = m_world->bloc;
        services.settings = m_world->settings;
        services.history = m_world->history;
        services.pinGuard = m_world->pinGuard;
        services.values = &AppValues::instance();
        services.playback = std::make_shared<PlaybackService>(
            nullptr, VideoPlayer::Config{QStringLiteral("null"), QStringLiteral("null")});
        services.makeVideo = [](const LiveVideoSlot::Args &, QWidget *) -> LiveVideoSlot * { return nullptr; };
        services.close = [&closes](ContentsScreen *) { ++closes; };
        // The program's own theme: its style sheet is what undid a state set before first show.
        AppTheme::apply(*qApp);
        auto *screen = new ContentsScreen(ContentsType::channel, services);
        m_stack->resize(1280, 720);
        m_stack->push(screen);
        m_stack->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_stack.get()));
        QVERIFY(!screen->isGridMode());
        QVERIFY(!screen->backButton());
        QVERIFY(screen->channelsScreen());
        // The Live button is drawn focused; the keys go to the category list, which the body
        // focuses once it is laid out.
        QCOMPARE(screen->focusedIndex(), 1);
        QVERIFY(screen->kindButton(ContentsType::channel)->isActive());
        QVERIFY(screen->kindButton(ContentsType::channel)->isFocused());
        QTRY_VERIFY(screen->channelsScreen()->categoryView()->hasFocus());
        // Drawn as the user sees it under the program's style sheet: the current kind in amber,
        // the others not.
        const auto amberPixels = [](QWidget *button) {
            const QImage image = button->grab().toImage();
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    count += c.red() > 200 && c.green() > 150 && c.green() < 220 && c.blue() < 90;
                }
            return count;
        };
        QVERIFY(amberPixels(screen->kindButton(ContentsType::channel)) > 50);
        QCOMPARE(amberPixels(screen->kindButton(ContentsType::movie)), 0);

        // Tab walks the app bar and wraps from the search field to Home.
        screen->moveFocus(4);
        QTRY_VERIFY(screen->searchView()->field()->hasFocus());
        QTest::keyClick(screen->searchView()->field(), Qt::Key_Tab);
        QTRY_COMPARE(screen->focusedIndex(), 0);
        QTRY_VERIFY(screen->homeButton()->hasFocus());

        // Typing in the field filters the channels.
        QTest::keyClicks(screen->searchView()->field(), QStringLiteral("music"));
        QTRY_COMPARE(screen->channelsScreen()->channels().size(), 4);

        // The controller call selects category index 3 before leaving, so the reset to -1
        // afterwards is observable.
        m_world->bloc->selectChannel(true, 3);
        QTRY_COMPARE(m_world->bloc->state().selectedChannelCategoryIndex, 3);
        // Two Home clicks give one close, and leaving resets the category selection and the search
        // text.
        QTest::mouseClick(screen->homeButton(), Qt::LeftButton);
        QTest::mouseClick(screen->homeButton(), Qt::LeftButton);
        QCOMPARE(closes, 1);
        QTRY_COMPARE(m_world->bloc->state().selectedChannelCategoryIndex, -1);
        QTRY_COMPARE(m_world->bloc->state().searchTitle, QString());
    }

    // A Grid layout in the settings gives the contents screen grid mode and a back button.
    void contentsScreenGridBackAndSwitchPausesPreview()
    {
        m_world->settings->setLayout(Settings::Layout::Grid);
        m_world->load();
        int closes = 0;
        ContentsScreen::Services services;
        services.content = m_world->bloc;
        services.settings = m_world->settings;
        services.history = m_world->history;
        services.pinGuard = m_world->pinGuard;
        services.values = &AppValues::instance();
        services.playback = std::make_shared<PlaybackService>(
            nullptr, VideoPlayer::Config{QStringLiteral("null"), QStringLiteral("null")});
        services.makeVideo = [](const LiveVideoSlot::Args &, QWidget *) -> LiveVideoSlot * { return nullptr; };
        services.close = [&closes](ContentsScreen *) { ++closes; };
        auto *screen = new ContentsScreen(ContentsType::channel, services);
        m_stack->resize(1280, 720);
        m_stack->push(screen);
        m_stack->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_stack.get()));
        QVERIFY(screen->isGridMode());
        QVERIFY(screen->backButton());

        // A category opened in the grid: Back closes it, a second Back leaves.
        screen->channelsScreen()->selectCategory(3);
        QVERIFY(screen->isCategoryOpened(ContentsType::channel));
        screen->backButton()->click();
        QVERIFY(!screen->isCategoryOpened(ContentsType::channel));
        QVERIFY(!screen->channelsScreen()->isCategoryOpened());
        QCOMPARE(closes, 0);

        // The preview's player plays a real stream; switching to Movies pauses it.
        VideoPlayer *player = screen->videoPlayer();
        QVERIFY(player);
        const QString media = MediaFixtures::mpegTs();
        QVERIFY(!media.isEmpty());
        // Opens the local clip directly on the screen's player, since this screen has no channel
        // video slot.
        player->open({media});
        QTRY_VERIFY_WITH_TIMEOUT(player->state().playing, 10000);
        screen->moveFocus(2);
        QTRY_VERIFY(screen->kindButton(ContentsType::movie)->hasFocus());
        QTest::keyClick(screen->kindButton(ContentsType::movie), Qt::Key_Return);
        QCOMPARE(screen->contentType(), ContentsType::movie);
        // Switching to Movies removes the channel screen and pauses the shared player; switching
        // back reuses that same player.
        QVERIFY(!screen->channelsScreen());
        QTRY_VERIFY(!player->state().playing);
        screen->kindButton(ContentsType::channel)->setFocus();
        QTest::mouseClick(screen->kindButton(ContentsType::channel), Qt::LeftButton);
        QCOMPARE(screen->contentType(), ContentsType::channel);
        QCOMPARE(screen->videoPlayer(), player); // back on live: the same player, not a second one

        // Two back calls give a single close.
        screen->back();
        screen->back();
        QCOMPARE(closes, 1);

        // Closing the screen disposes the player it owns.
        QPointer<VideoPlayer> watch(player);
        // QTRY allows the player's deletion to happen after the removal returns; the QPointer
        // turns null once it is destroyed.
        m_stack->remove(screen);
        QTRY_VERIFY(!watch);
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, with init before it and
// cleanup after it. The class is declared in this .cpp, so its moc output is included below.
QTEST_MAIN(LiveScreensTest)
#include "LiveScreensTest.moc"
