// The settings menu and its dialogs as widgets over a real store, a real content controller
// and a playlist service on 127.0.0.1: keys and mouse, what each dialog stores, and screenshots.
#include "SettingWorld.h"

#include "player/PlaybackService.h"
#include "player/RecordingSchedule.h"
#include "store/StorageKeys.h"
#include "views/channels/ChannelsScreen.h"
#include "views/widgets/CategoryListModel.h"
#include "views/contents/ContentScreen.h"
#include "views/setting/CheckListPanel.h"
#include "views/setting/ColorPickerWidget.h"
#include "views/setting/DialogButtons.h"
#include "views/setting/LockCategoryListWidget.h"
#include "views/setting/ScheduledRecordingRow.h"
#include "views/setting/SettingChoiceWidget.h"
#include "views/setting/SettingClearWidget.h"
#include "views/setting/SettingControls.h"
#include "views/setting/SettingLanguageWidget.h"
#include "views/setting/SettingLockWidget.h"
#include "views/setting/SettingMenu.h"
#include "views/setting/SettingPictureWidget.h"
#include "views/setting/SettingRecordingsWidget.h"
#include "views/setting/SettingScreen.h"
#include "views/setting/SettingSubtitleWidget.h"
#include "views/widgets/CheckItem.h"
#include "views/widgets/IconBtn.h"
#include "views/widgets/LockInputWidget.h"
#include "views/widgets/NormalBtn.h"
#include "views/widgets/Popups.h"
#include "views/widgets/Toast.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

namespace {

// Builds a language list in the JSON form stored under StorageKeys::languages. Entry i takes
// codes[i] when given, else "l<i>". Its three words embed the code, for example "Sort-de" for code
// "de", so a test can tell which language the menu was retitled in.
QJsonArray languageList(int count, const QStringList &codes = {})
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const QString code = i < codes.size() ? codes[i] : QStringLiteral("l%1").arg(i);
        list.append(QJsonObject{{"code", code},
                                {"name", QStringLiteral("Language %1").arg(i)},
                                {"words", QJsonObject{{"settings", QStringLiteral("Settings-%1").arg(code)},
                                                      {"live_sort", QStringLiteral("Sort-%1").arg(code)},
                                                      {"mac_address", QStringLiteral("MAC-%1").arg(code)}}}});
    }
    return list;
}

// Text of the label named "dialogTitle" inside a dialog. A null dialog or a missing label gives an
// empty string, so a dialog that failed to open fails the comparison instead of crashing.
QString dialogTitle(const DialogOverlay *dialog)
{
    const auto *label = dialog ? dialog->findChild<QLabel *>(QStringLiteral("dialogTitle")) : nullptr;
    return label ? label->text() : QString();
}

// First child of type T inside the dialog, or null when there is no dialog.
template <class T> T *content(const DialogOverlay *dialog)
{
    return dialog ? dialog->findChild<T *>() : nullptr;
}

// QVERIFY inside a void helper only returns from the helper: a null widget marks the test failed,
// but the caller goes on to its next line.
void click(QWidget *widget)
{
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

class SettingScreenTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingWorld> m_world;
    // Shared with the screen through Services; created in `init` against the world's player and
    // reset in `cleanup` after the world.
    std::shared_ptr<PlaybackService> m_playback;
    SettingScreen *m_screen = nullptr;
    // Counts calls to the playlist factory, so the test can show that Change Playlist pushes its
    // screen only once.
    int m_playlistsOpened = 0;

    // Services over the world's shared settings, controllers and playback. The playlist factory
    // returns a plain widget named "playlistScreen", so a test can recognise it on top of the
    // stack.
    SettingScreen::Services services()
    {
        SettingScreen::Services s;
        s.settings = m_world->settings;
        s.pinGuard = m_world->pinGuard;
        s.values = &AppValues::instance();
        s.playlists = m_world->playlists;
        s.content = m_world->content;
        s.localization = m_world->localization;
        s.playback = m_playback;
        s.makePlaylists = [this]() -> QWidget * {
            ++m_playlistsOpened;
            auto *screen = new QWidget;
            screen->setObjectName(QStringLiteral("playlistScreen"));
            return screen;
        };
        return s;
    }

    void openScreen()
    {
        // The pointer rests in a corner, away from the tiles it would select by hovering.
        QTest::mouseMove(m_world->window.get(), QPoint(2, 715));
        // Waits until the first tile has focus before any key is sent; menuKeys shows the
        // selection is still -1 at that point, so focus and selection are tracked apart.
        m_screen = new SettingScreen(services());
        m_world->window->push(m_screen);
        QTRY_VERIFY(m_screen->item(0)->hasFocus());
    }

    // Sends the key to whatever widget holds focus, so presses follow focus into dialogs and
    // pickers without naming them.
    void press(int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }
    void selectAndSettle(int index)
    {
        // The focused index follows the selection only later, so the helper waits for it before
        // any key is pressed.
        m_screen->selectItem(index);
        QTRY_COMPARE(m_screen->focusedIndex(), index);
    }
    // Opens the item's dialog with Enter, as a person would.
    DialogOverlay *openItem(int index)
    {
        selectAndSettle(index);
        press(Qt::Key_Return);
        return m_world->topDialog();
    }
    CheckListPanel *panel() const { return m_world->topDialog()->findChild<CheckListPanel *>(); }
    void pressInDialog(int key)
    {
        // A dialog takes focus after a delay; pressing before focus is inside a DialogOverlay
        // would send the key to the menu below.
        QTRY_VERIFY(QApplication::focusWidget() && DialogOverlay::of(QApplication::focusWidget()));
        press(key);
    }
    // Reads a core storage value; a key that was never saved reads as an empty string, which the
    // tests use to mean "nothing stored".
    QString core(QLatin1StringView key) const { return m_world->storage->getCoreData(key); }

private slots:
    void init()
    {
        // Each test gets a new world and a playback service that follows that world's settings, so
        // nothing stored carries over.
        m_world = std::make_unique<SettingWorld>();
        m_playback = std::make_shared<PlaybackService>(
            m_world->player, VideoPlayer::Config{QStringLiteral("null"), QStringLiteral("null")});
        m_playback->followSettings(m_world->settings);
        m_playlistsOpened = 0;
    }
    void cleanup()
    {
        // The screen is owned by the window inside the world, so the raw pointer is dropped first.
        // The world then goes before playback, and the short wait lets deleteLater calls run
        // before the next test.
        m_screen = nullptr;
        m_world.reset();
        m_playback.reset();
        QTest::qWait(10);
    }

    void menuKeys_data()
    {
        using namespace SettingMenu;
        // Columns: the selected index before the key (-1 for nothing selected), the key, and the
        // index the selection must reach.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        // With nothing selected, any of these five keys selects ParentControl, the first item,
        // instead of moving.
        for (int key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down, Qt::Key_Tab})
            QTest::addRow("first key %d selects the first item", key) << -1 << key << int(ParentControl);
        // The rows show the menu as a grid walked in reading order: Right at a row's end runs on
        // to the next row, Left at a row's start goes back, and a key with no target in its
        // direction leaves the selection where it is.
        QTest::newRow("right runs on to the next row") << int(ChangeLayout) << int(Qt::Key_Right) << int(HideLive);
        QTest::newRow("left runs back to the row above") << int(HideLive) << int(Qt::Key_Left) << int(ChangeLayout);
        QTest::newRow("down one row") << int(ChangePlaylist) << int(Qt::Key_Down) << int(HideVod);
        QTest::newRow("down from 13 stays") << int(TimeFormat) << int(Qt::Key_Down) << int(TimeFormat);
        QTest::newRow("up from 2 stays") << int(ChangeLanguage) << int(Qt::Key_Up) << int(ChangeLanguage);
        QTest::newRow("tab runs on to the fifth row") << int(PipSettings) << int(Qt::Key_Tab) << int(LiveReconnect);
        QTest::newRow("tab on the last stays") << int(LiveReconnect) << int(Qt::Key_Tab) << int(LiveReconnect);
        QTest::newRow("down to the fifth row") << int(Automatic) << int(Qt::Key_Down) << int(LiveReconnect);
        QTest::newRow("left on the first stays") << int(ParentControl) << int(Qt::Key_Left) << int(ParentControl);
        QTest::newRow("up one row") << int(PipSettings) << int(Qt::Key_Up) << int(ScheduledRecordings);
    }
    void menuKeys()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        openScreen();
        QCOMPARE(m_screen->selectedIndex(), -1);
        // -1 skips selecting first, which tests the first-key rows.
        if (from >= 0)
            selectAndSettle(from);
        press(key);
        QCOMPARE(m_screen->selectedIndex(), to);
        QTRY_COMPARE(m_screen->focusedIndex(), to);
        // Exactly one tile reports focus after the press: the expected one.
        for (int i = 0; i < SettingMenu::Count; ++i)
            QCOMPARE(m_screen->item(i)->isFocused(), i == to);
    }

    void menuShowsIdentityAndOpensWithMouseAndKeys()
    {
        openScreen();
        // The MAC and device key lines are built from the world's values.
        QCOMPARE(m_screen->macLine(), QStringLiteral("Mac Address: 00:1A:2B:3C:4D:5E"));
        QCOMPARE(m_screen->deviceKeyLine(), QStringLiteral("Device Key: 483920"));
        QCOMPARE(m_screen->item(SettingMenu::SubtitleSettings)->options().title, QStringLiteral("Subtitle Settings"));
        QCOMPARE(m_screen->item(SettingMenu::ScheduledRecordings)->options().title,
                 QStringLiteral("Scheduled Recordings"));
        m_world->saveShot(QStringLiteral("menu"));

        // Enter before anything is selected opens nothing.
        press(Qt::Key_Return);
        // With nothing selected, Enter left the menu on top and opened no dialog.
        QCOMPARE(m_world->window->top(), m_screen);

        // Hover selects; a click opens; Escape closes the dialog and then the screen.
        QTest::mouseMove(m_screen->item(SettingMenu::LiveSort), m_screen->item(SettingMenu::LiveSort)->rect().center());
        // Moving the mouse over LiveSort is enough to select it; the click then opens its sort
        // dialog.
        QTRY_COMPARE(m_screen->selectedIndex(), int(SettingMenu::LiveSort));
        click(m_screen->item(SettingMenu::LiveSort));
        QVERIFY(content<SettingSortWidget>(m_world->topDialog()));
        // Escape in the dialog closes it and returns to the menu.
        pressInDialog(Qt::Key_Escape);
        QCOMPARE(m_world->window->top(), m_screen);

        // Change Playlist pushes the playlist screen once, however often it is asked for.
        m_screen->onClick(SettingMenu::ChangePlaylist);
        // Called twice, the factory still ran once, and the playlist screen is on top.
        m_screen->onClick(SettingMenu::ChangePlaylist);
        QCOMPARE(m_playlistsOpened, 1);
        QCOMPARE(m_world->window->top()->objectName(), QStringLiteral("playlistScreen"));
        m_world->window->pop();
        // Once the playlist screen is popped, the menu accepts navigation again.
        QVERIFY(m_screen->isNavigationAllowed());

        m_screen->setFocus();
        // Escape on the menu itself removes it from the window; m_screen is cleared so later lines
        // cannot touch a deleted screen.
        QTest::keyClick(m_screen, Qt::Key_Escape);
        QVERIFY(!m_world->window->contains(m_screen));
        m_screen = nullptr;
    }

    // Window heights above 720 switch the menu to the large layout: tiles go from width 200 to
    // 250, height 90 and a 20-point title. Going back to 1280x720 switches back.
    void largeLayoutAboveSevenHundredTwenty()
    {
        openScreen();
        QVERIFY(!m_screen->isLargeLayout());
        QCOMPARE(m_screen->item(0)->options().width, 200);
        m_world->window->resize(1920, 1080);
        QTRY_VERIFY(m_screen->isLargeLayout());
        QCOMPARE(m_screen->item(0)->options().width, 250);
        QCOMPARE(m_screen->item(0)->options().height, 90);
        QCOMPARE(m_screen->item(0)->options().titleStyle.size, 20.0);
        m_world->saveShot(QStringLiteral("menu-large"));
        m_world->window->resize(1280, 720);
        QTRY_VERIFY(!m_screen->isLargeLayout());
    }

    // Every menu title reads whole in both layouts, plain and selected; the pictures show it.
    void everyTitleReadsWholeInBothLayouts()
    {
        openScreen();
        for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
            m_world->window->resize(size);
            // Height 720 is the normal layout and 1080 the large one, matching the rule of the
            // test above.
            const bool large = size.height() > 720;
            QTRY_COMPARE(m_screen->isLargeLayout(), large);
            for (int i = 0; i < SettingMenu::Count; ++i)
                QVERIFY2(!m_screen->item(i)->isTitleElided(), qPrintable(m_screen->item(i)->options().title));
            selectAndSettle(SettingMenu::ClearChannels); // one selected, as a person sees it
            // The tile's selection animation runs for kAnimationMs, so the wait lets it finish
            // before the shot.
            QTest::qWait(IconBtn::kAnimationMs + 50);
            m_world->saveShot(large ? QStringLiteral("menu-titles-large") : QStringLiteral("menu-titles-normal"));
        }
        m_world->window->resize(1280, 720);
    }

    void titleFitting_data()
    {
        QTest::addColumn<QString>("title");
        // A negative width is taken off the title's own width at the test font; -10 makes a box 10
        // px narrower than the title, so the text cannot stay whole on one line at full size.
        QTest::addColumn<QSizeF>("box"); // a negative width: the title's own width less that much
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("smaller");
        QTest::addColumn<bool>("elided");
        // Columns after the box: the largest line count allowed, the line count expected, whether
        // the font must shrink, and whether the text is cut.
        QTest::newRow("fits on one line") << "Automatic" << QSizeF(141, 55) << 2 << 1 << false << false;
        QTest::newRow("two lines") << "Clear History Channels" << QSizeF(141, 55) << 2 << 2 << false << false;
        QTest::newRow("one line only: smaller") << "Change Playlist" << QSizeF(-10, 30) << 1 << 1 << true << false;
        QTest::newRow("one long word is cut")
            << "Kanalsortierungseinstellungen" << QSizeF(100, 55) << 2 << 1 << true << true;
        QTest::newRow("too low for two lines") << "Clear History Channels" << QSizeF(110, 25) << 2 << 1 << true << true;
    }
    void titleFitting()
    {
        QFETCH(QString, title);
        QFETCH(QSizeF, box);
        QFETCH(int, maxLines);
        QFETCH(int, lines);
        QFETCH(bool, smaller);
        QFETCH(bool, elided);
        // All rows are measured in an 18-size BodyLarge font; a fitted font with a smaller pixel
        // size counts as "smaller".
        const QFont font = AppFonts::textDarkTheme(AppFonts::Style::BodyLarge).withSize(18).font();
        if (box.width() < 0)
            box.setWidth(QFontMetricsF(font).horizontalAdvance(title) + box.width());
        // Whatever fitTitle chooses, each line must fit the box width in the fitted font. When
        // nothing is cut, the lines joined by single spaces must give back the title, so no word
        // is dropped or split.
        const IconBtn::TitleFit fit = IconBtn::fitTitle(title, font, box, maxLines);
        QCOMPARE(fit.lines.size(), lines);
        QCOMPARE(fit.font.pixelSize() < font.pixelSize(), smaller);
        QCOMPARE(fit.elided, elided);
        const QFontMetricsF metrics(fit.font);
        for (const QString &line : fit.lines)
            QVERIFY(metrics.horizontalAdvance(line) <= box.width());
        if (!elided)
            QCOMPARE(fit.lines.join(QLatin1Char(' ')), title);
    }

    void dialogsOpenWithTheirTitleAndSize_data()
    {
        using namespace SettingMenu;
        // For each menu item: the text of its dialog's title label and the size of its box.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("size");
        QTest::newRow("pin") << int(ParentControl) << "Parent Control" << QSize(550, 500);
        QTest::newRow("layout") << int(ChangeLayout) << "Change Layout" << QSize(600, 300);
        QTest::newRow("hide live") << int(HideLive) << "Selct Categories you want to hide" << QSize(600, 530);
        QTest::newRow("clear channels") << int(ClearChannels) << "Select channel names that you want to clear."
                                        << QSize(600, 600);
        QTest::newRow("clear movies") << int(ClearMovies) << "Select movie names that you want to clear."
                                      << QSize(600, 600);
        QTest::newRow("clear series") << int(ClearSeries) << "Select series names that you want to clear."
                                      << QSize(600, 600);
        QTest::newRow("sort") << int(LiveSort) << "Live Channel Sort" << QSize(600, 350);
        QTest::newRow("stream format") << int(LiveStreamFormat) << "Live Stream Format" << QSize(600, 350);
        QTest::newRow("time-shift size") << int(TimeShiftSize) << "Live Pause Buffer" << QSize(600, 540);
        QTest::newRow("automatic") << int(Automatic) << "Automatic" << QSize(600, 350);
        QTest::newRow("time") << int(TimeFormat) << "Time Format" << QSize(600, 300);
        QTest::newRow("subtitles") << int(SubtitleSettings) << "Subtile Setting" << QSize(600, 450);
        QTest::newRow("pip") << int(PipSettings) << "Picture-in-Picture Setting" << QSize(600, 320);
        QTest::newRow("reconnect") << int(LiveReconnect) << "Live Reconnect" << QSize(600, 400);
    }
    void dialogsOpenWithTheirTitleAndSize()
    {
        QFETCH(int, item);
        QFETCH(QString, title);
        QFETCH(QSize, size);
        openScreen();
        DialogOverlay *dialog = openItem(item);
        QVERIFY(dialog);
        QCOMPARE(dialogTitle(dialog), title);
        QCOMPARE(dialog->box()->size(), size);
        // The shot file is named after the data tag with spaces turned into dashes, for example
        // "dialog-hide-live".
        m_world->saveShot(
            QStringLiteral("dialog-%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')));
        // CANCEL stores nothing and closes.
        click(dialog->findChild<DialogButtons *>()->cancel());
        // CANCEL returns to the menu; what it stores is checked in singleChoiceDialogs.
        QTRY_COMPARE(m_world->window->top(), m_screen);
    }

    void singleChoiceDialogs_data()
    {
        using namespace SettingMenu;
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("highlightedAtOpen");
        // stored is the value saved before the screen opens (empty means never set);
        // highlightedAtOpen is the row both highlighted and ticked when the dialog opens.
        QTest::addColumn<QString>("actions"); // d: Down, u: Up, e: Enter, s: Space, r: Right, l: Left, t: Tab, 0-2:
                                              // click row, O: OK, C: CANCEL
        QTest::addColumn<QString>("expected");
        const QString layout = StorageKeys::contentCategoryViewMode;
        // Down only highlights row 1; Enter ticks it; OK stores "grid".
        QTest::newRow("layout: down highlights, enter ticks, ok stores")
            << int(ChangeLayout) << layout << "" << 0 << "deO"
            << "grid";
        // Down without Enter leaves row 0 ticked, so OK stores "list".
        QTest::newRow("layout: down alone then ok keeps list") << int(ChangeLayout) << layout << "" << 0 << "dO"
                                                               << "list";
        // A click on row 2 ticks z-a, but CANCEL writes nothing, so the key stays empty.
        QTest::newRow("sort: click z-a then cancel stores nothing")
            << int(LiveSort) << QString(StorageKeys::sortChannelType) << "" << 0 << "2C"
            << "";
        // A stored "a-z" opens on row 1; Down and Space tick row 2, and OK stores "z-a".
        QTest::newRow("sort: stored a-z opens on it, space on z-a")
            << int(LiveSort) << QString(StorageKeys::sortChannelType) << "a-z" << 1 << "dsO"
            << "z-a";
        QTest::newRow("time: 24 hours") << int(TimeFormat) << QString(StorageKeys::timeFormat) << "" << 0 << "1O"
                                        << "24-hour";
        // A stored "2" opens on row 2; Up and Enter tick row 1, stored as "1".
        QTest::newRow("stream format: stored hls, up to ts")
            << int(LiveStreamFormat) << QString(StorageKeys::streamFormat) << "2" << 2 << "ueO"
            << "1";
        // With nothing stored, row 1 opens ticked, and OK writes that default as "1".
        QTest::newRow("automatic: never set ticks everyday, ok stores 1")
            << int(Automatic) << QString(StorageKeys::contentUpdatePeriod) << "" << 1 << "O"
            << "1";
        // Keys only: down and enter tick row 1, Right moves to the OK button, and Enter presses
        // it.
        QTest::newRow("layout: keys only, right to OK and enter") << int(ChangeLayout) << layout << "" << 0 << "dere"
                                                                  << "grid";
        // Right to OK and Left back into the rows, then the same tick and OK.
        QTest::newRow("layout: left from OK goes back to the rows") << int(ChangeLayout) << layout << "" << 0 << "rldeO"
                                                                    << "grid";
        // Space ticks row 1, Tab goes to OK, Right to CANCEL, and Enter there stores nothing.
        QTest::newRow("sort: tab to OK, right to CANCEL, enter stores nothing")
            << int(LiveSort) << QString(StorageKeys::sortChannelType) << "" << 0 << "dstre"
            << "";
        const QString timeShift = StorageKeys::timeShiftSize;
        // With nothing stored the buffer opens on row 3; Down and Enter tick row 4, stored as
        // "4096".
        QTest::newRow("time-shift: never set ticks 2 GB, down to 4 GB")
            << int(TimeShiftSize) << timeShift << "" << 3 << "deO"
            << "4096";
        // A stored "512" opens on row 1; Up to row 0 stores "0".
        QTest::newRow("time-shift: stored 512 opens on it, up to off")
            << int(TimeShiftSize) << timeShift << "512" << 1 << "ueO"
            << "0";
        // A stored "1024" opens on row 2; a click on row 5 stores "8192".
        QTest::newRow("time-shift: click 8 GB") << int(TimeShiftSize) << timeShift << "1024" << 2 << "5O"
                                                << "8192";
        const QString reconnect = StorageKeys::liveReconnectLimit;
        // With nothing stored, row 0 opens ticked; two Downs and Enter tick row 2, stored as "5".
        QTest::newRow("reconnect: never set ticks never give up, down twice to 5 reopens")
            << int(LiveReconnect) << reconnect << "" << 0 << "ddeO"
            << "5";
        // A stored "10" opens on row 3; three Ups reach row 0, stored as "0".
        QTest::newRow("reconnect: stored 10 opens on it, back to never")
            << int(LiveReconnect) << reconnect << "10" << 3 << "uuueO"
            << "0";
        // A stored "2" opens on row 2; the third Up finds row 0 already reached and stays there,
        // so "0" is stored.
        QTest::newRow("automatic: up stops at the first row")
            << int(Automatic) << QString(StorageKeys::contentUpdatePeriod) << "2" << 2 << "uuueO"
            << "0";
    }
    void singleChoiceDialogs()
    {
        QFETCH(int, item);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, highlightedAtOpen);
        QFETCH(QString, actions);
        QFETCH(QString, expected);
        // Only non-empty values are saved first, so the empty rows test the dialog's default for a
        // key never written.
        if (!stored.isEmpty())
            m_world->storage->saveCoreData(key, stored);
        openScreen();
        DialogOverlay *dialog = openItem(item);
        auto *choice = content<SettingChoiceWidget>(dialog);
        QVERIFY(choice);
        QCOMPARE(choice->highlightedRow(), highlightedAtOpen);
        // At opening, the highlighted row is also ticked, and it gets focus after the panel's
        // delay.
        QVERIFY(choice->list()->isChecked(highlightedAtOpen));
        QTRY_VERIFY(choice->list()->row(highlightedAtOpen)->hasFocus());
        for (const QChar action : actions) {
            switch (action.toLatin1()) {
            case 'd':
                pressInDialog(Qt::Key_Down);
                break;
            case 'u':
                pressInDialog(Qt::Key_Up);
                break;
            case 'e':
                pressInDialog(Qt::Key_Return);
                break;
            case 's':
                pressInDialog(Qt::Key_Space);
                break;
            case 'r':
                pressInDialog(Qt::Key_Right);
                break;
            case 'l':
                pressInDialog(Qt::Key_Left);
                break;
            case 't':
                pressInDialog(Qt::Key_Tab);
                break;
            case 'O':
                click(choice->buttons()->ok());
                break;
            case 'C':
                click(choice->buttons()->cancel());
                break;
            default: {
                // A click ticks the row; the keyboard highlight stays where it was.
                const int row = action.digitValue();
                const int before = choice->highlightedRow();
                click(choice->list()->row(row));
                QVERIFY(choice->list()->isChecked(row));
                QCOMPARE(choice->highlightedRow(), before);
            }
            }
            // After each step the panel may move focus after kFocusDelayMs, so the wait makes sure
            // the next key goes to where focus went.
            QTest::qWait(CheckListPanel::kFocusDelayMs + 20);
        }
        // Every action string ends by closing the dialog; the stored value is then compared, with
        // "" meaning the key was never written.
        QTRY_COMPARE(m_world->window->top(), m_screen);
        QCOMPARE(core(QLatin1StringView(key.toLatin1())), expected);
    }

    void pinChecksStopAtTheFirstFailure_data()
    {
        using I = SettingLockWidget::Input;
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        // marked lists the inputs the dialog must flag as invalid. The checks stop at the first
        // rule that fails; for example, "current wrong, new empty" reports only the current PIN,
        // even though the new one is empty too.
        QTest::addColumn<QList<int>>("marked");
        QTest::newRow("current empty") << ""
                                       << "1234"
                                       << "1234"
                                       << "Please enter your current password" << QList<int>{I::Current};
        QTest::newRow("current wrong, new empty") << "1111"
                                                  << ""
                                                  << ""
                                                  << "Current password does not match" << QList<int>{I::Current};
        // "7391" is the lock code set in `init`, so these rows pass the current-PIN check and fail
        // a later one.
        QTest::newRow("new empty") << "7391"
                                   << ""
                                   << "1234"
                                   << "Please enter a new password" << QList<int>{I::New};
        QTest::newRow("confirmation differs") << "7391"
                                              << "1234"
                                              << "1235"
                                              << "Password does not match" << QList<int>{I::New, I::Confirm};
        QTest::newRow("confirmation empty") << "7391"
                                            << "1234"
                                            << ""
                                            << "\"PIN code is required" << QList<int>{I::Confirm};
    }
    void pinChecksStopAtTheFirstFailure()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(QList<int>, marked);
        openScreen();
        auto *lock = content<SettingLockWidget>(openItem(SettingMenu::ParentControl));
        QVERIFY(lock);
        QTRY_VERIFY(lock->input(SettingLockWidget::Current)->lineEdit()->hasFocus());
        const QStringList texts{current, next, confirm};
        // Each input gets its text in order: current, new, confirm; an empty text types nothing.
        for (int i = 0; i < 3; ++i)
            QTest::keyClicks(lock->input(SettingLockWidget::Input(i))->lineEdit(), texts[i]);
        click(lock->buttons()->ok());
        QCOMPARE(lock->lastMessage(), message);
        // The same message also shows as a Toast of the fixed width kCheckToastWidth.
        auto *toast = m_world->window->findChild<Toast *>();
        QVERIFY(toast);
        QCOMPARE(toast->text(), message);
        QCOMPARE(toast->width(), SettingLockWidget::kCheckToastWidth);
        // Only the marked inputs are invalid, and no input lost its text on failure.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(lock->isValid(SettingLockWidget::Input(i)), !marked.contains(i));
            QCOMPARE(lock->input(SettingLockWidget::Input(i))->text(), texts[i]); // the inputs keep their text
        }
        if (QTest::currentDataTag() == QLatin1String("confirmation differs"))
            m_world->saveShot(QStringLiteral("dialog-pin-marked"));
        // A failed check keeps the dialog open, sends no request to the service, and stores no
        // lock code.
        QCOMPARE(m_world->topDialog(), DialogOverlay::of(lock)); // still open
        QCOMPARE(m_world->pinRequests.load(), 0);
        QCOMPARE(core(StorageKeys::lockCode), QString());
    }

    void pinChangeStoresOnlyWhatTheServiceTook_data()
    {
        // answer picks how the world's PIN service replies; reachable false points the app at a
        // closed port. Only an accepted reply from a reachable service stores the new code "2468";
        // every other case keeps "1357".
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("accepted") << int(SettingWorld::PinAnswer::Accepted) << true << "2468"
                                  << "Your parent account password changed successfully";
        QTest::newRow("status false") << int(SettingWorld::PinAnswer::StatusFalse) << true << "1357"
                                      << "Failed to change parent account password";
        QTest::newRow("error status") << int(SettingWorld::PinAnswer::ServerError) << true << "1357"
                                      << "Failed to change parent account password";
        QTest::newRow("time-out") << int(SettingWorld::PinAnswer::TooLate) << true << "1357"
                                  << "Failed to change parent account password";
        QTest::newRow("no connection") << int(SettingWorld::PinAnswer::Accepted) << false << "1357"
                                       << "Failed to change parent account password";
    }
    void pinChangeStoresOnlyWhatTheServiceTook()
    {
        QFETCH(int, answer);
        QFETCH(bool, reachable);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        m_world->pinAnswer = SettingWorld::PinAnswer(answer);
        // The stored code "1357" is the current PIN typed below.
        m_world->storage->saveCoreData(StorageKeys::lockCode, QStringLiteral("1357"));
        if (!reachable) {
            // A port that was free a moment ago and has no listener now.
            LoopbackServer gone;
            // `gone` is destroyed at the end of this block, so its port is closed by the time the
            // screen sends anything.
            gone.start();
            AppValues::instance().apiUrl = gone.url(QStringLiteral("/api/"));
        }
        openScreen();
        auto *lock = content<SettingLockWidget>(openItem(SettingMenu::ParentControl));
        QTest::keyClicks(lock->input(SettingLockWidget::Current)->lineEdit(), QStringLiteral("1357"));
        QTest::keyClicks(lock->input(SettingLockWidget::New)->lineEdit(), QStringLiteral("2468"));
        QTest::keyClicks(lock->input(SettingLockWidget::Confirm)->lineEdit(), QStringLiteral("2468"));
        // The dialog may be deleted once it closes, so a QPointer is kept. The wait below accepts
        // a deleted, detached or dismissed dialog.
        QPointer<SettingLockWidget> dialog(lock);
        // Enter in the confirmation field confirms, like OK.
        QTest::keyClick(lock->input(SettingLockWidget::Confirm)->lineEdit(), Qt::Key_Return);
        // The long timeout covers the TooLate case, where the reply comes only after the request
        // has timed out.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog || !DialogOverlay::of(dialog) || DialogOverlay::of(dialog)->isDismissed(),
                                 10000);
        QTRY_COMPARE(m_world->window->top(), m_screen);
        QCOMPARE(core(StorageKeys::lockCode), stored);
        // The util's lock code agrees with storage, so both sources hold the same code after each
        // outcome.
        QCOMPARE(m_world->util->getLockCode(), stored);
        // A request goes out only when the service is reachable; a closed port gives a failure
        // with no request counted.
        QCOMPARE(m_world->pinRequests.load(), reachable ? 1 : 0);
        QTRY_VERIFY(m_world->window->findChild<Toast *>());
        QCOMPARE(m_world->window->findChild<Toast *>()->text(), message);
    }

    // Five wrong current PINs in a row make the PIN change wait 30 s, said in the dialog; during
    // the wait even the right PIN is refused and nothing is sent; afterwards it goes through.
    void pinChangeWaitsAfterFiveWrongPins()
    {
        openScreen();
        auto *lock = content<SettingLockWidget>(openItem(SettingMenu::ParentControl));
        // Each attempt clears and refills all three inputs with the given current PIN and "2468"
        // twice, then presses OK.
        const auto attempt = [lock](const QString &current) {
            const QStringList texts{current, QStringLiteral("2468"), QStringLiteral("2468")};
            for (int i = 0; i < 3; ++i) {
                lock->input(SettingLockWidget::Input(i))->clear();
                QTest::keyClicks(lock->input(SettingLockWidget::Input(i))->lineEdit(), texts[i]);
            }
            click(lock->buttons()->ok());
        };
        // The first four wrong PINs give the ordinary mismatch message.
        for (int i = 1; i <= 4; ++i) {
            attempt(QStringLiteral("0000"));
            QCOMPARE(lock->lastMessage(), QStringLiteral("Current password does not match"));
        }
        attempt(QStringLiteral("0000"));
        // The fifth wrong PIN in a row starts the 30 s wait, shown in the message as 0:30.
        QCOMPARE(lock->lastMessage(), QStringLiteral("Too many wrong PINs. Try again in 0:30"));
        *m_world->clockMs += 10'000;
        // The world's clock is moved forward by the test, so 10 s later the right PIN is still
        // refused with 0:20 left; no request is sent and nothing is stored.
        attempt(QStringLiteral("7391"));
        QCOMPARE(lock->lastMessage(), QStringLiteral("Too many wrong PINs. Try again in 0:20"));
        QCOMPARE(m_world->pinRequests.load(), 0);
        QCOMPARE(core(StorageKeys::lockCode), QString());

        *m_world->clockMs += 20'000;
        QPointer<SettingLockWidget> dialog(lock);
        // After another 20 s the wait is over: the right PIN goes through, the new code is stored,
        // and the failure count returns to 0.
        attempt(QStringLiteral("7391"));
        QTRY_COMPARE_WITH_TIMEOUT(core(StorageKeys::lockCode), QStringLiteral("2468"), 10000);
        QCOMPARE(m_world->pinRequests.load(), 1);
        QCOMPARE(m_world->settings->pinFailures(), 0);
    }

    void pinDialogByKeysOnly()
    {
        openScreen();
        auto *lock = content<SettingLockWidget>(openItem(SettingMenu::ParentControl));
        QTRY_VERIFY(lock->input(SettingLockWidget::Current)->lineEdit()->hasFocus());
        // Tab runs through the three inputs to the buttons and never to the menu below.
        for (const QString &pin : {QStringLiteral("7391"), QStringLiteral("4826"), QStringLiteral("4826")}) {
            // Each PIN goes into whichever input holds focus, and Tab moves to the next one; the
            // third Tab lands on the buttons with OK, index 0, highlighted.
            QTest::keyClicks(QApplication::focusWidget(), pin);
            press(Qt::Key_Tab);
        }
        auto *buttons = lock->buttons();
        QTRY_VERIFY(buttons->hasFocus());
        QCOMPARE(buttons->highlighted(), 0);
        QVERIFY(buttons->ok()->isHighlighted());
        // Enter on the highlighted OK confirms, as the mouse would.
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(core(StorageKeys::lockCode), QStringLiteral("4826"), 10000);
        QTRY_COMPARE(m_world->window->top(), m_screen);

        // In the picture-in-picture dialog Tab walks its two rows, then reaches its buttons.
        auto *pip = content<SettingPictureWidget>(openItem(SettingMenu::PipSettings));
        // A click on the plus button leaves keyboard focus on the picture widget itself, not on
        // the stepper.
        click(pip->sizeStepper()->plus());
        QTRY_VERIFY(pip->hasFocus());
        // Tab goes from row 0 to row 1, and a second Tab past the last row reaches the buttons.
        press(Qt::Key_Tab);
        QCOMPARE(pip->keyboardRow(), 1);
        press(Qt::Key_Tab);
        QTRY_VERIFY(pip->buttons()->hasFocus());
        // CANCEL discards the plus click, so the picture size is never written.
        press(Qt::Key_Right); // CANCEL
        press(Qt::Key_Return);
        QTRY_COMPARE(m_world->window->top(), m_screen);
        QCOMPARE(core(StorageKeys::pipSize), QString());
    }

    void hiddenCategories()
    {
        openScreen();
        auto *hide = content<LockCategoryListWidget>(openItem(SettingMenu::HideVod));
        QVERIFY(hide);
        // The built-in categories are not offered; nothing is ticked; the middle button selects all.
        QCOMPARE(hide->rowCount(), 2);
        // HideVod offers only the world's two non-built-in movie categories, with nothing ticked,
        // so the middle button offers to select all.
        QVERIFY(hide->isSelectAllMode());
        QCOMPARE(hide->buttons()->middle()->label(), QStringLiteral("SELECT ALL"));
        QVERIFY(!hide->list()->isChecked(0) && !hide->list()->isChecked(1));
        QTRY_VERIFY(hide->list()->row(0)->hasFocus());
        pressInDialog(Qt::Key_Down);
        QTRY_VERIFY(hide->list()->row(1)->hasFocus());
        pressInDialog(Qt::Key_Space); // hides "Documentary"
        pressInDialog(Qt::Key_Up);
        QTRY_VERIFY(hide->list()->row(0)->hasFocus());
        pressInDialog(Qt::Key_Return); // and "Action", after it
        // With a row ticked the middle button changes to unselect all.
        QVERIFY(!hide->isSelectAllMode());
        QCOMPARE(hide->buttons()->middle()->label(), QStringLiteral("UNSELECT ALL"));
        m_world->saveShot(QStringLiteral("dialog-hide-categories-ticked"));
        click(hide->buttons()->ok());
        // Ids are stored comma-joined in the order they were ticked: Documentary first, then
        // Action.
        QCOMPARE(m_world->storage->getStringData(StorageKeys::lockedMovies), QStringLiteral("m-doc,m-act"));

        // Opening again shows the stored choice; unselect all and CANCEL keep it.
        hide = content<LockCategoryListWidget>(openItem(SettingMenu::HideVod));
        // The stored ids come back ticked. Unselect all unticks the rows, but CANCEL leaves the
        // stored list unchanged.
        QVERIFY(hide->list()->isChecked(0) && hide->list()->isChecked(1));
        click(hide->buttons()->middle());
        QVERIFY(!hide->list()->isChecked(0));
        click(hide->buttons()->cancel());
        QCOMPARE(m_world->storage->getStringData(StorageKeys::lockedMovies), QStringLiteral("m-doc,m-act"));

        // Live: select all then OK hides every offered category, never "all".
        hide = content<LockCategoryListWidget>(openItem(SettingMenu::HideLive));
        // Select all followed by OK stores all three offered live categories and never the
        // built-in all category.
        click(hide->buttons()->middle());
        click(hide->buttons()->ok());
        QCOMPARE(m_world->storage->getStringData(StorageKeys::lockedChannels), QStringLiteral("c-news,c-sport,c-kids"));

        // Another playlist keeps its own list.
        QVERIFY(QCoro::waitFor(m_world->storage->initDataStroage(QStringLiteral("p2"))));
        // Storage now points at playlist "p2", set up to completion by QCoro::waitFor; its hidden
        // list is empty, and OK stores it as empty without touching the first playlist's list.
        hide = content<LockCategoryListWidget>(openItem(SettingMenu::HideLive));
        QVERIFY(!hide->list()->isChecked(0));
        click(hide->buttons()->ok());
        QCOMPARE(m_world->storage->getStringData(StorageKeys::lockedChannels), QString());
    }

    // A category whose id holds a "," is stored whole by the hide dialog: it reads back ticked,
    // and the catalogue screens of its kind leave it out.
    void hiddenCategoryWithCommaInItsId_data()
    {
        // One row per catalogue kind; the same comma id is tested in the live, movie and series
        // lists.
        QTest::addColumn<int>("kind");
        QTest::newRow("live") << int(ContentsType::channel);
        QTest::newRow("movies") << int(ContentsType::movie);
        QTest::newRow("series") << int(ContentsType::series);
    }
    void hiddenCategoryWithCommaInItsId()
    {
        QFETCH(int, kind);
        const auto type = ContentsType(kind);
        const QString id = QStringLiteral("Drama, Crime");
        CatalogueLists &lists = m_world->source->lists;
        // A reference into the world's source lists, so the categories added here reach the next
        // load.
        CategoryList &categories = type == ContentsType::movie    ? lists.movieCategories
                                   : type == ContentsType::series ? lists.seriesCategories
                                                                  : lists.channelCategories;
        // A list that is empty gets an "all" entry first, so the offered rows start after a
        // built-in category as in the other lists.
        if (categories.isEmpty())
            categories.append(category("all", "All"));
        categories.append(category(id, id));
        categories.append(category("plain", "Plain"));
        // Reloads the content so the new categories reach the controller, waiting up to 5 s for
        // LOADED.
        m_world->content->loadContents();
        QTRY_COMPARE_WITH_TIMEOUT(m_world->content->state().status, ContentProcessStatus::LOADED, 5000);

        const int item = type == ContentsType::movie    ? SettingMenu::HideVod
                         : type == ContentsType::series ? SettingMenu::HideSeries
                                                        : SettingMenu::HideLive;
        openScreen();
        auto *hide = content<LockCategoryListWidget>(openItem(item));
        // Rows follow the catalogue's categories, the built-in ones left out.
        const QStringList builtIn{"all", "recent", "continue-watching", "favorites"};
        // The expected row is the comma id's position among the categories that are not built-in.
        // For example, with only "all", the comma id and "plain", it is row 0 of 2 offered.
        int row = -1, offered = 0;
        for (const auto &c : categories) {
            if (builtIn.contains(c->id))
                continue;
            if (c->id == id)
                row = offered;
            ++offered;
        }
        QCOMPARE(hide->rowCount(), offered);
        QVERIFY(row >= 0);
        // Ticks the row directly instead of clicking it; OK then stores it.
        hide->onClick(row);
        click(hide->buttons()->ok());
        const Settings::Catalogue catalogue = LockCategoryListWidget::catalogueOf(type);
        // The stored hidden list holds exactly one entry, the id with its comma intact, not two
        // pieces split at the comma.
        QCOMPARE(m_world->settings->hiddenCategories(catalogue), QStringList{id});

        hide = content<LockCategoryListWidget>(openItem(item));
        // Reopening shows only that row ticked.
        for (int i = 0; i < hide->rowCount(); ++i)
            QCOMPARE(hide->list()->isChecked(i), i == row);
        click(hide->buttons()->cancel());

        // The catalogue of the kind no longer lists it; the other categories stay.
        QStringList shown;
        // Builds the kind's catalogue screen over the same content and settings, then reads the
        // category ids it shows.
        if (type == ContentsType::channel) {
            ChannelsScreen::Services services;
            services.content = m_world->content;
            services.settings = m_world->settings;
            ChannelsScreen live(services, ChannelsScreen::Inputs{});
            for (const auto &c : live.categories())
                shown << c->id;
        } else {
            ContentScreen::Services services;
            services.content = m_world->content;
            services.settings = m_world->settings;
            ContentScreen grid(type, services, {});
            for (int i = 0; i < grid.categoryModel()->rowCount(); ++i)
                shown << grid.categoryModel()->at(i)->id;
        }
        QVERIFY2(!shown.contains(id), qPrintable(shown.join(u'|')));
        QVERIFY(shown.contains(QStringLiteral("plain")));
    }

    void pictureInPictureLimits_data()
    {
        // Sizes step by 20 px between 140 and 500: the default plus one step gives 420, plus at
        // 500 stays at 500, and the default 400 needs only 13 minuses to reach 140, so the extra
        // presses stay there.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("presses");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default plus") << ""
                                      << "+"
                                      << "420.0";
        QTest::newRow("at 500 plus does nothing") << "500.0"
                                                  << "+"
                                                  << "500.0";
        QTest::newRow("160 minus minus stops at 140") << "160.0"
                                                      << "--"
                                                      << "140.0";
        QTest::newRow("default down to the floor") << ""
                                                   << "------------------"
                                                   << "140.0";
    }
    void pictureInPictureLimits()
    {
        QFETCH(QString, stored);
        QFETCH(QString, presses);
        QFETCH(QString, expected);
        if (!stored.isEmpty())
            m_world->storage->saveCoreData(StorageKeys::pipSize, stored);
        openScreen();
        auto *pip = content<SettingPictureWidget>(openItem(SettingMenu::PipSettings));
        QVERIFY(pip);
        for (const QChar press : presses)
            click(press == '+' ? pip->sizeStepper()->plus() : pip->sizeStepper()->minus());
        // The stepper shows the number without a needless fraction and adds "px", so "420.0" reads
        // as "420px".
        QCOMPARE(pip->sizeStepper()->value()->label(), QString::number(expected.toDouble()) + QStringLiteral("px"));
        // Position buttons are exclusive: checking 2 unchecks 0. OK stores the size and position
        // and passes the position on to the player.
        click(pip->positionButton(2));
        QVERIFY(pip->positionButton(2)->isChecked() && !pip->positionButton(0)->isChecked());
        click(pip->buttons()->ok());
        QCOMPARE(core(StorageKeys::pipSize), expected);
        QCOMPARE(core(StorageKeys::pipPosition), QStringLiteral("2"));
        QCOMPARE(m_world->player->getPicturePostion(), 2);
    }

    // Every row of the two dialogs by keys alone, through to OK.
    void pictureAndSubtitleRowsByKeys()
    {
        openScreen();
        auto *pip = content<SettingPictureWidget>(openItem(SettingMenu::PipSettings));
        QVERIFY(pip);
        QTRY_VERIFY(pip->hasFocus());
        // Right on the size row adds one 20 px step, from 400 to 420.
        press(Qt::Key_Right); // size row: one step up
        QCOMPARE(pip->pictureSize(), 420.0);
        press(Qt::Key_Down); // position row
        QCOMPARE(pip->keyboardRow(), 1);
        // On the position row, Right moves the checked button; two presses reach position 2.
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        QCOMPARE(pip->position(), 2);
        QVERIFY(pip->positionButton(2)->isChecked());
        // Up returns to the size row, and Left takes the size back to 400.
        press(Qt::Key_Up);
        press(Qt::Key_Left);
        QCOMPARE(pip->pictureSize(), 400.0);
        // Tab from the size row goes to the position row, then past it to the buttons with OK
        // highlighted.
        press(Qt::Key_Tab); // size row -> position row
        press(Qt::Key_Tab); // past the last row: OK
        QCOMPARE(pip->buttons()->highlighted(), 0);
        press(Qt::Key_Return);
        QTRY_COMPARE(m_world->window->top(), m_screen);
        QCOMPARE(core(StorageKeys::pipSize), QStringLiteral("400.0"));
        QCOMPARE(core(StorageKeys::pipPosition), QStringLiteral("2"));

        auto *subtitles = content<SettingSubtitleWidget>(openItem(SettingMenu::SubtitleSettings));
        QVERIFY(subtitles);
        QTRY_VERIFY(subtitles->hasFocus());
        // Space on the first row turns subtitles off.
        press(Qt::Key_Space); // on/off row
        QVERIFY(!subtitles->isEnabled());
        press(Qt::Key_Down);
        // Left on the size row steps the size down by 1, from 40 to 39.
        press(Qt::Key_Left);
        QCOMPARE(subtitles->subtitleSize(), 39.0);
        press(Qt::Key_Down);
        QCOMPARE(subtitles->keyboardRow(), 2);
        m_world->saveShot(QStringLiteral("dialog-subtitles-keyboard-row"));
        // Return on the colour row opens its picker, and Escape closes only the picker, giving
        // focus back to the subtitle widget.
        press(Qt::Key_Return); // the text colour's picker
        QTRY_VERIFY(subtitles->picker());
        press(Qt::Key_Escape); // closes the picker only
        QTRY_VERIFY(!subtitles->picker());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(subtitles));
        press(Qt::Key_Down);
        QCOMPARE(subtitles->keyboardRow(), 3);
        // From row 3, Tab goes to the buttons with OK highlighted, and Return stores "0" and
        // "39.0".
        press(Qt::Key_Tab);
        QCOMPARE(subtitles->buttons()->highlighted(), 0);
        press(Qt::Key_Return);
        QTRY_COMPARE(m_world->window->top(), m_screen);
        QCOMPARE(core(StorageKeys::subtitleEnabled), QStringLiteral("0"));
        QCOMPARE(core(StorageKeys::subtitleSize), QStringLiteral("39.0"));
    }

    void subtitleSizeLimitsAndCancel()
    {
        // Subtitle size runs from 10 to 60 in steps of 1: plus at 60 stays at 60, and 52 minuses
        // reach 10 after 50 presses, the last two doing nothing.
        m_world->storage->saveCoreData(StorageKeys::subtitleSize, QStringLiteral("60.0"));
        openScreen();
        auto *subtitles = content<SettingSubtitleWidget>(openItem(SettingMenu::SubtitleSettings));
        click(subtitles->sizeStepper()->plus());
        QCOMPARE(subtitles->subtitleSize(), 60.0);
        for (int i = 0; i < 52; ++i)
            click(subtitles->sizeStepper()->minus());
        QCOMPARE(subtitles->subtitleSize(), 10.0);
        click(subtitles->enableSwitch());
        QVERIFY(!subtitles->isEnabled());
        // CANCEL keeps the stored "60.0" and writes nothing for the enabled switch that was turned
        // off.
        click(subtitles->buttons()->cancel());
        QCOMPARE(core(StorageKeys::subtitleSize), QStringLiteral("60.0"));
        QCOMPARE(core(StorageKeys::subtitleEnabled), QString());
    }

    void transparentColourIsStoredWithAlphaZero()
    {
        openScreen();
        auto *subtitles = content<SettingSubtitleWidget>(openItem(SettingMenu::SubtitleSettings));
        // The background colour starts as black with alpha 221 when nothing is stored.
        QCOMPARE(subtitles->backgroundColour(), QColor(0, 0, 0, 221));
        // The picker starts at the swatch's colour; only one is open at a time.
        click(subtitles->swatch(true));
        // swatch(true) opens the picker at the background's colour. A click at (5, 5) on the
        // dialog, outside the picker, closes it and changes nothing.
        QVERIFY(subtitles->picker());
        QCOMPARE(subtitles->picker()->colour().rgba(), QColor(0, 0, 0, 221).rgba());
        QTest::mouseClick(m_world->topDialog(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!subtitles->picker());
        QCOMPARE(subtitles->backgroundColour(), QColor(0, 0, 0, 221)); // looking changes nothing
        click(subtitles->swatch(false));
        ColorPickerWidget *picker = subtitles->picker();
        QVERIFY(picker);
        // The picker keeps a fixed width, and its area is 7/10 of that width in integer
        // arithmetic.
        QCOMPARE(picker->width(), ColorPickerWidget::kWidth);
        QCOMPARE(picker->areaRect().height(), ColorPickerWidget::kWidth * 7 / 10);
        // A red hue, full saturation, then the opacity slider to its left end.
        QTest::mouseClick(picker, Qt::LeftButton, {}, picker->areaRect().topRight() + QPoint(-1, 1));
        // First the area's top right corner, then the middle of the hue bar, then the opacity
        // slider's left end, which sets alpha 0.
        QTest::mouseClick(picker, Qt::LeftButton, {}, picker->hueRect().center());
        m_world->saveShot(QStringLiteral("dialog-subtitles-colour-picker"));
        QTest::mouseClick(picker, Qt::LeftButton, {}, picker->alphaRect().topLeft() + QPoint(0, 5));
        // The text colour and its swatch change as soon as the picker does, before OK.
        const QColor chosen = subtitles->textColour();
        QCOMPARE(chosen.alpha(), 0);
        QCOMPARE(subtitles->swatch(false)->colour(), chosen); // the swatch follows at once
        QVERIFY(chosen.hue() > 150 && chosen.hue() < 210);    // the middle of the hue bar is cyan
        // Leaving the picker by a click outside it, then OK.
        QTest::mouseClick(m_world->topDialog(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!subtitles->picker());
        click(subtitles->buttons()->ok());
        // The colour is stored as the decimal QRgb value with alpha included, so alpha 0 survives
        // storage.
        const quint32 stored = core(StorageKeys::subtitleColor).toUInt();
        QCOMPARE(qAlpha(stored), 0);
        QCOMPARE(stored, chosen.rgba());
        // OK also writes the values left unchanged: the background's rgba, enabled "1", and size
        // "40.0".
        QCOMPARE(core(StorageKeys::subtitleBackgroundColor), QString::number(QColor(0, 0, 0, 221).rgba()));
        QCOMPARE(core(StorageKeys::subtitleEnabled), QStringLiteral("1"));
        QCOMPARE(core(StorageKeys::subtitleSize), QStringLiteral("40.0"));
        QCOMPARE(m_world->player->getSubtitleColor(false).alpha(), 0);
    }

    void languageDialog_data()
    {
        // height is the dialog box's height, which grows with the number of languages up to 600.
        // topRow is the first row visible once the list has scrolled to the ticked row.
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("ticked");
        QTest::addColumn<int>("topRow");
        QTest::addColumn<int>("height");
        // The current code is matched against the stored codes without regard to case, so "EN"
        // ticks row 1.
        QTest::newRow("five languages") << 5 << QStringList{"de", "en"} << "en" << 1 << 0 << 400;
        QTest::newRow("case does not matter") << 3 << QStringList{"fr", "en"} << "EN" << 1 << 0 << 280;
        // Three rows above the ticked one at the top; with twelve rows the list ends first.
        QTest::newRow("twenty, the tenth current")
            << 20 << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "en"} << "en" << 9 << 6 << 600;
        QTest::newRow("twelve, the tenth current: scrolled to the end")
            << 12 << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "en"} << "en" << 9 << 4 << 600;
        // With no matching code, nothing is ticked or highlighted (-1), and the list stays at the
        // top.
        QTest::newRow("none matches") << 9 << QStringList{} << "en" << -1 << 0 << 600;
    }
    void languageDialog()
    {
        QFETCH(int, count);
        QFETCH(QStringList, codes);
        QFETCH(QString, current);
        QFETCH(int, ticked);
        QFETCH(int, topRow);
        QFETCH(int, height);
        AppValues::instance().languageCode = current;
        m_world->storage->saveCoreData(
            StorageKeys::languages,
            QString::fromUtf8(QJsonDocument(languageList(count, codes)).toJson(QJsonDocument::Compact)));
        openScreen();
        DialogOverlay *dialog = openItem(SettingMenu::ChangeLanguage);
        auto *language = content<SettingLanguageWidget>(dialog);
        QVERIFY(language);
        QCOMPARE(dialog->box()->height(), height);
        QCOMPARE(language->tickedRow(), ticked);
        QCOMPARE(language->list()->highlighted(), ticked);
        // The list scrolls after it opens, so the check waits up to 3 s.
        QTRY_COMPARE_WITH_TIMEOUT(language->list()->firstVisibleRow(), topRow, 3000);
        if (ticked >= 0) {
            QTRY_VERIFY(language->list()->row(ticked)->hasFocus());
            // The ticked row shows at least 50 px, so it is not cut off at the list's edge.
            QVERIFY(language->list()->row(ticked)->visibleRegion().boundingRect().height() >= 50);
        }
        if (count == 20)
            m_world->saveShot(QStringLiteral("dialog-language-scrolled"));
        // OK without a change (or with nothing ticked) closes and switches nothing.
        click(language->buttons()->ok());
        // OK with no change leaves the language code as it was and never asks localization to
        // switch, so its status stays INIT.
        QTRY_COMPARE(m_world->window->top(), m_screen);
        QCOMPARE(AppValues::instance().languageCode, current);
        QCOMPARE(m_world->localization->state().status, LocalizationProcessStatus::INIT);
    }

    void changingTheLanguageRetitlesTheMenu()
    {
        m_world->storage->saveCoreData(
            StorageKeys::languages,
            QString::fromUtf8(QJsonDocument(languageList(3, {"en", "de", "fr"})).toJson(QJsonDocument::Compact)));
        openScreen();
        auto *language = content<SettingLanguageWidget>(openItem(SettingMenu::ChangeLanguage));
        QTRY_VERIFY(language->list()->row(0)->hasFocus());
        pressInDialog(Qt::Key_Down);
        QTRY_VERIFY(language->list()->row(1)->hasFocus());
        // Return ticks row 1, code "de"; OK then asks localization to switch to it.
        pressInDialog(Qt::Key_Return);
        QCOMPARE(language->tickedRow(), 1);
        click(language->buttons()->ok());
        QTRY_COMPARE(m_world->localization->state().selectedCode, QStringLiteral("de"));
        // Menu titles and the MAC line take their words from the new language: "Sort-de" and
        // "MAC-de".
        QTRY_COMPARE(m_screen->item(SettingMenu::LiveSort)->options().title, QStringLiteral("Sort-de"));
        QCOMPARE(m_screen->macLine(), QStringLiteral("MAC-de: 00:1A:2B:3C:4D:5E"));
        // The chosen code is also stored in core data.
        QCOMPARE(m_world->storage->getCoreData(StorageKeys::languageCode), QStringLiteral("de"));
        m_world->saveShot(QStringLiteral("menu-after-language-change"));
        // Back to English for the tests that follow.
        m_world->localization->selectLanguage(QStringLiteral("en"));
        // Localization is switched back to English and the test waits for it to finish before the
        // next test reads the English titles.
        QTRY_COMPARE(m_world->localization->state().selectedCode, QStringLiteral("en"));
    }

    void noStoredLanguagesShowsAToast()
    {
        openScreen();
        selectAndSettle(SettingMenu::ChangeLanguage);
        // With no stored languages, Enter on Change Language opens no dialog and shows a toast
        // instead.
        press(Qt::Key_Return);
        QCOMPARE(m_world->window->top(), m_screen);
        auto *toast = m_world->window->findChild<Toast *>();
        QVERIFY(toast);
        QCOMPARE(toast->text(), QStringLiteral("No exist languages"));
    }

    void clearingMovieHistory()
    {
        openScreen();
        auto *clear = content<SettingClearWidget>(openItem(SettingMenu::ClearMovies));
        QVERIFY(clear);
        // The world's three offered movies are those with history; the one never watched is not
        // offered.
        QCOMPARE(clear->rowCount(), 3); // the movie never watched is not offered
        QVERIFY(clear->isSelectAllMode());
        click(clear->list()->row(1)); // "Movie 2"
        // Clicking row 1 chooses only "m2".
        QCOMPARE(clear->chosenIds(), QStringList{"m2"});
        m_world->saveShot(QStringLiteral("dialog-clear-movies-chosen"));
        click(clear->buttons()->ok());
        // After CLEARED, m2 has lost its watched flag and progress but is still liked. Watched
        // storage now holds m1 and m3, continue-watching is empty, and favourites still hold m2.
        QTRY_COMPARE(m_world->content->state().status, ContentProcessStatus::CLEARED);
        const ContentList movies = m_world->content->state().movies;
        QVERIFY(!movies[1]->watched);
        QCOMPARE(movies[1]->progress, 0.0);
        QVERIFY(movies[1]->liked); // favourites stay
        QVERIFY(movies[0]->watched);
        QCOMPARE(m_world->storage->getStringData(StorageKeys::watchedMovies), QStringLiteral("m1,m3"));
        QCOMPARE(m_world->storage->getStringData(StorageKeys::continueWatchMovies), QString());
        QCOMPARE(m_world->storage->getStringData(StorageKeys::favoriteMovies), QStringLiteral("m2"));

        // Select all of what is left, then OK, empties the history.
        clear = content<SettingClearWidget>(openItem(SettingMenu::ClearMovies));
        // Two rows are left. Select all switches the middle button to unselect all, and OK clears
        // the watched list.
        QCOMPARE(clear->rowCount(), 2);
        click(clear->buttons()->middle());
        QVERIFY(!clear->isSelectAllMode());
        QCOMPARE(clear->buttons()->middle()->label(), QStringLiteral("UNSELECT ALL"));
        click(clear->buttons()->ok());
        QTRY_COMPARE(m_world->storage->getStringData(StorageKeys::watchedMovies), QString());
    }

    // The scheduled recordings on a clock of the test's: in time order with channel, day and
    // time, the clash with a two-connection account on the two that overlap; Delete and YES
    // removes one (and the other's clash goes), NO keeps it, the row's button and Enter remove
    // by mouse and keys; the store follows each removal; an empty list says so.
    void scheduledRecordingsList()
    {
        // The schedule's clock returns `now`, captured by reference, so every time the schedule
        // and the list compute is relative to this fixed moment.
        QDateTime now(QDate(2026, 3, 1), QTime(10, 0));
        RecordingSchedule schedule(
            nullptr, [&now] { return now; }, m_world->settings);
        // With a limit of two connections, recordings that overlap are flagged in the list.
        schedule.setConnectionLimit(2);
        // Builds a recording with a loopback stream URL and the given start and length, and
        // requires add to return a non-empty result.
        const auto add = [&](const char *channel, const char *title, const QDateTime &start, int minutes) {
            ScheduledRecording recording;
            recording.channel = QString::fromLatin1(channel);
            recording.url = QStringLiteral("http://127.0.0.1:9/live/%1.ts").arg(recording.channel);
            recording.programme = QString::fromLatin1(title);
            recording.start = start;
            recording.end = start.addSecs(minutes * 60);
            QVERIFY(!schedule.add(recording).isEmpty());
        };
        const QDateTime evening(now.date(), QTime(20, 0));
        // Final runs 20:30 to 22:00 and Headlines 20:00 to 21:00, so they overlap from 20:30 to
        // 21:00. Morning Film, the next day from 9:00 to 10:40, overlaps nothing.
        add("Sport", "Final", evening.addSecs(30 * 60), 90);
        add("Cinema", "Morning Film", QDateTime(now.date().addDays(1), QTime(9, 0)), 100);
        add("News", "Headlines", evening, 60);
        // What the next run reads from the store.
        const auto storedTitles = [&] {
            // A new schedule over the same settings reads what was stored; the titles are sorted,
            // so the check does not depend on the stored order.
            const RecordingSchedule next(
                nullptr, [&now] { return now; }, m_world->settings);
            QStringList titles;
            for (const ScheduledRecording &entry : next.entries())
                titles.append(entry.programme);
            titles.sort();
            return titles;
        };
        QCOMPARE(storedTitles(), (QStringList{"Final", "Headlines", "Morning Film"}));

        auto *list = new SettingRecordingsWidget(&schedule, m_world->settings);
        // Shown as the settings screen shows it.
        Popups::AlertOptions look;
        // The list is shown in a 700 by 520 alert dialog with 10 px of top padding.
        look.contentPadding.setTop(10);
        DialogOverlay *dialog = Popups::showAlertDialog(m_world->window.get(), QStringLiteral("Scheduled Recordings"),
                                                        list, 700, 520, look);
        QVERIFY(dialog);
        QTRY_VERIFY(list->hasFocus());
        // Rows are in start order: Headlines at 20:00, Final at 20:30, then Morning Film. The
        // detail line gives the channel, the day relative to `now`, and the time range.
        QCOMPARE(list->count(), 3);
        const auto texts = [&](int row) { return list->row(row)->texts(); };
        QCOMPARE(texts(0).programme, QStringLiteral("Headlines"));
        QCOMPARE(texts(0).detail, QStringLiteral("News  \u00B7  Today, 08:00 PM - 09:00 PM"));
        QCOMPARE(texts(1).programme, QStringLiteral("Final"));
        QCOMPARE(texts(1).detail, QStringLiteral("Sport  \u00B7  Today, 08:30 PM - 10:00 PM"));
        QCOMPARE(texts(2).detail, QStringLiteral("Cinema  \u00B7  Tomorrow, 09:00 AM - 10:40 AM"));
        QCOMPARE(texts(0).status, QStringLiteral("Exceeds the account's 2 connections"));
        QCOMPARE(texts(1).status, QStringLiteral("Exceeds the account's 2 connections"));
        QCOMPARE(texts(2).status, QString());
        QVERIFY(list->emptyNote()->isHidden());
        QCOMPARE(list->highlighted(), 0);
        m_world->saveShot(QStringLiteral("scheduled-recordings"));

        // Down to the final, Delete, then NO: nothing changes.
        press(Qt::Key_Down);
        // Down moves the highlight to row 1, the Final, and only that row shows as highlighted.
        QCOMPARE(list->highlighted(), 1);
        QVERIFY(list->row(1)->isHighlighted() && !list->row(0)->isHighlighted());
        press(Qt::Key_Delete);
        // Delete asks in a dialog named "yesNoDialog"; NO closes it, gives focus back to the list,
        // and keeps all three rows.
        QTRY_COMPARE(m_world->window->top()->objectName(), QStringLiteral("yesNoDialog"));
        m_world->saveShot(QStringLiteral("scheduled-recordings-remove"));
        click(m_world->window->top()->findChild<NormalBtn *>(QStringLiteral("noButton")));
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(list->count(), 3);
        // Delete again and Enter answers YES: the final goes, the headlines no longer clash.
        press(Qt::Key_Delete);
        // Enter in the question answers YES. The Final goes, Headlines loses its clash, and the
        // highlight stays at index 1, now on Morning Film.
        QTRY_COMPARE(m_world->window->top()->objectName(), QStringLiteral("yesNoDialog"));
        pressInDialog(Qt::Key_Return);
        QTRY_COMPARE(list->count(), 2);
        QCOMPARE(texts(0).programme, QStringLiteral("Headlines"));
        QCOMPARE(texts(0).status, QString());
        QCOMPARE(texts(1).programme, QStringLiteral("Morning Film"));
        QCOMPARE(list->highlighted(), 1);
        QCOMPARE(storedTitles(), (QStringList{"Headlines", "Morning Film"}));
        QTRY_VERIFY(list->hasFocus());

        // The mouse: the first row's button, then YES.
        ScheduledRecordingRow *first = list->row(0);
        // A click in the row's remove area asks the same question, and YES removes the row.
        QTest::mouseClick(first, Qt::LeftButton, {}, first->removeRect().center());
        QTRY_COMPARE(m_world->window->top()->objectName(), QStringLiteral("yesNoDialog"));
        click(m_world->window->top()->findChild<NormalBtn *>(QStringLiteral("yesButton")));
        QTRY_COMPARE(list->count(), 1);
        QCOMPARE(texts(0).programme, QStringLiteral("Morning Film"));
        QCOMPARE(storedTitles(), QStringList{"Morning Film"});

        // Enter on the last one, YES: the list says it is empty and the store holds nothing.
        QTRY_VERIFY(list->hasFocus());
        // Enter on the highlighted last row asks too, and YES empties the list.
        press(Qt::Key_Return);
        QTRY_COMPARE(m_world->window->top()->objectName(), QStringLiteral("yesNoDialog"));
        pressInDialog(Qt::Key_Return);
        QTRY_COMPARE(list->count(), 0);
        QVERIFY(list->emptyNote()->isVisible());
        QCOMPARE(storedTitles(), QStringList());
        // Once the last recording is removed the stored key is empty, the empty note shows, and
        // the alert dialog is still on top.
        QCOMPARE(core(StorageKeys::scheduledRecordings), QString());
        m_world->saveShot(QStringLiteral("scheduled-recordings-empty"));
        QCOMPARE(m_world->window->top(), dialog);
    }

    // The tile opens the program's own schedule: nothing scheduled says so; Escape closes.
    void scheduledRecordingsTileOpensTheSchedule()
    {
        openScreen();
        // The world has nothing scheduled, so the tile's dialog shows an empty list with its note,
        // and Escape returns to the menu.
        DialogOverlay *dialog = openItem(SettingMenu::ScheduledRecordings);
        QCOMPARE(dialogTitle(dialog), QStringLiteral("Scheduled Recordings"));
        auto *list = content<SettingRecordingsWidget>(dialog);
        QVERIFY(list);
        QCOMPARE(list->count(), 0);
        QVERIFY(list->emptyNote()->isVisible());
        QTRY_VERIFY(list->hasFocus());
        press(Qt::Key_Escape);
        QTRY_COMPARE(m_world->window->top(), m_screen);
    }
};

QTEST_MAIN(SettingScreenTest)
#include "SettingScreenTest.moc"
