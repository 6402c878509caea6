/*
 * Checks the shell's shared widgets: PIN prompts, yes/no dialogs, toasts, the clock label, copy
 * buttons, the screen stack, button drawing and first-layout hooks. initTestCase opens one store
 * in a temporary folder, with one Settings whose default lock code is "7391" and a PinGuard driven
 * by the fake clock m_clockMs. The store, m_settings and m_clockMs live across all test functions.
 * So init resets the lock code, the lockout and the time format, then builds a fresh 1280 x 720
 * MyApp over a new page, and cleanup destroys that app. The clock is never reset; tests only move
 * it forward. Each test drives widgets with QTest mouse and key events and checks stack depth,
 * focus, dismissal and callback counts.
 */
#include "core/AppValues.h"
#include "store/PinGuard.h"
#include "store/Settings.h"
#include "store/StorageRepository.h"
#include "views/base/AfterLayoutMixin.h"
#include "views/shell/MyApp.h"
#include "views/widgets/CopyTextWidget.h"
#include "views/widgets/DialogOverlay.h"
#include "views/widgets/IconBtn.h"
#include "views/widgets/LockInputWidget.h"
#include "views/widgets/NormalBtn.h"
#include "views/widgets/PinCodeWidget.h"
#include "views/widgets/Popups.h"
#include "views/widgets/TimeCounter.h"
#include "views/widgets/Toast.h"

#include <QClipboard>
#include <QCoroTask>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

class ShellWidgetsTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<MyApp> m_app;
    // The first screen, made anew in each init and handed to the new MyApp.
    QWidget *m_page = nullptr;
    QTemporaryDir m_dir;
    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<Settings> m_settings;
    // Shared by every guard that guardOver builds, so all prompts see the same time.
    std::shared_ptr<qint64> m_clockMs = std::make_shared<qint64>(1'700'000'000'000);
    std::shared_ptr<PinGuard> m_guard;

    std::shared_ptr<PinGuard> guardOver(std::shared_ptr<Settings> settings)
    {
        // The lambda copies the pointer, not the value, so a later change to *m_clockMs is seen by
        // each guard.
        return std::make_shared<PinGuard>(std::move(settings), [clock = m_clockMs] { return *clock; });
    }

    void clickCentre(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    PinCodeWidget *openLockPrompt(int *ran, std::shared_ptr<PinGuard> guard = nullptr)
    {
        // The callback runs only when the PIN is accepted; ran counts those runs.
        Popups::showLockAlert(m_page, guard ? guard : m_guard, [ran] { ++*ran; });
        // A prompt dismissed earlier in the same test may still exist, so the first prompt whose
        // dialog is open is returned; the result is null if none is found.
        const auto prompts = m_app->findChildren<PinCodeWidget *>();
        for (PinCodeWidget *pin : prompts)
            if (DialogOverlay::of(pin) && !DialogOverlay::of(pin)->isDismissed())
                return pin;
        return nullptr;
    }

    void typeAndSubmit(PinCodeWidget *pin, const QString &text)
    {
        // Return submits the entry, the same way the OK button does.
        QLineEdit *edit = pin->input()->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        // m_dir lives as long as the test object, so the store persists from one test function to
        // the next.
        AppValues::instance().localDataPath = m_dir.filePath(QStringLiteral("localData"));
        QVERIFY(QDir().mkpath(AppValues::instance().localDataPath));
        m_storage = std::make_shared<StorageRepository>();
        QVERIFY(QCoro::waitFor(m_storage->initCoreStorage()));
        m_settings = std::make_shared<Settings>(m_storage, QStringLiteral("7391"));
        m_guard = guardOver(m_settings);
    }

    void init()
    {
        // An empty lock code leaves "7391" in force, and the lockout that
        // pinPromptWaitsAfterFiveWrongPins leaves in the shared store is cleared.
        m_settings->setLockCode(QString());
        m_settings->setPinLockout(0, 0);
        // timeCounterShowsMinuteChangeWithinTenSeconds expects to start in 12-hour form.
        m_settings->setTimeFormat(Settings::TimeFormat::TwelveHour);
        m_page = new QWidget;
        m_app = std::make_unique<MyApp>(m_page);
        m_app->resize(1280, 720);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
    }

    void cleanup() { m_app.reset(); }

    void pinPromptKeepsAskingUntilTheRightPin()
    {
        int ran = 0;
        PinCodeWidget *pin = openLockPrompt(&ran);
        QVERIFY(pin);
        QPointer<DialogOverlay> overlay = DialogOverlay::of(pin);
        QVERIFY(overlay);
        // The input takes the keyboard focus once the prompt has been drawn.
        QTRY_VERIFY(pin->input()->lineEdit()->hasFocus());
        // "739" is the right PIN short by one digit and must still be refused.
        for (const QString &wrong : {QStringLiteral("1234"), QStringLiteral("0000"), QStringLiteral("739")}) {
            typeAndSubmit(pin, wrong);
            QVERIFY(!overlay->isDismissed());
            QVERIFY(pin->isWrongPin());
            // The entry is cleared after each wrong try, so the next digits start from empty.
            QCOMPARE(pin->input()->text(), QString());
        }
        // The stack holds the page and the prompt's dialog.
        QCOMPARE(m_app->stack()->depth(), 2);
        // The OK button checks as Enter does.
        QTest::keyClicks(pin->input()->lineEdit(), QStringLiteral("7391"));
        clickCentre(pin->okButton());
        // The callback runs during the click itself; deleting the dialog needs further event
        // processing, hence QTRY on the next line.
        QCOMPARE(ran, 1);
        QTRY_VERIFY(overlay.isNull());
        QCOMPARE(m_app->stack()->depth(), 1);
    }

    void pinPromptUsesStoredCodeAndCancelRunsNothing()
    {
        // A stored code replaces the default, so "7391" is now wrong.
        m_settings->setLockCode(QStringLiteral("2468"));
        int ran = 0;
        PinCodeWidget *pin = openLockPrompt(&ran);
        typeAndSubmit(pin, QStringLiteral("7391"));
        QVERIFY(pin->isWrongPin());
        QPointer<DialogOverlay> overlay = DialogOverlay::of(pin);
        clickCentre(pin->cancelButton());
        QTRY_VERIFY(overlay.isNull());
        QCOMPARE(ran, 0);

        pin = openLockPrompt(&ran);
        typeAndSubmit(pin, QStringLiteral("2468"));
        QCOMPARE(ran, 1);
    }

    void emptyPinInForceOpensNothing()
    {
        // No PIN set and no default one.
        const auto bare = std::make_shared<Settings>(m_storage, QString());
        int ran = 0;
        PinCodeWidget *pin = openLockPrompt(&ran, guardOver(bare));
        // An empty entry must not match the empty code.
        typeAndSubmit(pin, QString());
        QCOMPARE(ran, 0);
        QVERIFY(pin->isWrongPin());
    }

    // After five wrong PINs in a row the prompt takes none for 30 s and counts the time down;
    // each further wrong PIN doubles the wait (at most 5 min); the wait holds for a prompt made
    // afresh over the same store, as after a restart; a right PIN after the wait opens.
    void pinPromptWaitsAfterFiveWrongPins()
    {
        int ran = 0;
        PinCodeWidget *pin = openLockPrompt(&ran);
        for (int i = 0; i < 4; ++i) {
            typeAndSubmit(pin, QStringLiteral("1111"));
            QVERIFY(!pin->isWaiting());
        }
        typeAndSubmit(pin, QStringLiteral("1111"));
        QVERIFY(pin->isWaiting());
        // The fifth wrong PIN starts a 30 s wait, shown as 0:30.
        QCOMPARE(pin->message(), QStringLiteral("Too many wrong PINs. Try again in 0:30"));
        QVERIFY(!pin->input()->isEnabled());
        QVERIFY(!pin->okButton()->isEnabled());
        pin->checkPin(); // nothing is taken meanwhile, not even by a direct check
        QCOMPARE(ran, 0);
        // The failure count is kept in the store, not in the prompt.
        QCOMPARE(m_settings->pinFailures(), 5);

        *m_clockMs += 12'000;
        QTRY_COMPARE(pin->message(), QStringLiteral("Too many wrong PINs. Try again in 0:18"));
        *m_clockMs += 18'000;
        QTRY_VERIFY(!pin->isWaiting());
        QVERIFY(pin->input()->isEnabled() && pin->okButton()->isEnabled());
        // The sixth wrong PIN doubles 30 s to 60 s, shown as 1:00.
        typeAndSubmit(pin, QStringLiteral("2222"));
        QCOMPARE(pin->message(), QStringLiteral("Too many wrong PINs. Try again in 1:00"));
        clickCentre(pin->cancelButton());

        // A new prompt over the same store (the program started again) still waits.
        int later = 0;
        // A new Settings and guard over the same m_storage, with the same default code; the wait
        // comes from the store and the shared clock.
        PinCodeWidget *again = openLockPrompt(&later, guardOver(std::make_shared<Settings>(m_storage, "7391")));
        QVERIFY(again && again != pin);
        QVERIFY(again->isWaiting());
        QCOMPARE(again->message(), QStringLiteral("Too many wrong PINs. Try again in 1:00"));
        *m_clockMs += 60'000;
        QTRY_VERIFY(!again->isWaiting());
        typeAndSubmit(again, QStringLiteral("7391"));
        QCOMPARE(later, 1);
        // Read through m_settings, a different Settings object from the one the prompt used, over
        // the same store.
        QCOMPARE(m_settings->pinFailures(), 0);
    }

    void lockInputTakesFourDigitsOnly()
    {
        LockInputWidget input;
        input.show();
        QTest::keyClicks(input.lineEdit(), QStringLiteral("12a345"));
        // The letter is dropped and input stops at four digits: "12a345" gives "1234".
        QCOMPARE(input.text(), QStringLiteral("1234"));
        QCOMPARE(input.lineEdit()->echoMode(), QLineEdit::Password);
        QSignalSpy submitted(&input, &LockInputWidget::submitted);
        QTest::keyClick(input.lineEdit(), Qt::Key_Return);
        // Return emits submitted once, carrying the current text.
        QCOMPARE(submitted.count(), 1);
        QCOMPARE(submitted.first().first().toString(), QStringLiteral("1234"));
    }

    void yesNoDialog()
    {
        int yes = 0;
        int cancelled = 0;
        // "no" without onCancel only closes.
        QPointer<DialogOverlay> dialog =
            Popups::showYesNoAlertDialog(m_page, QStringLiteral("Exit"), QStringLiteral("Sure?"), 250, [&] { ++yes; });
        // The buttons are found by object name.
        clickCentre(dialog->findChild<NormalBtn *>(QStringLiteral("noButton")));
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(yes, 0);

        // "no" with onCancel runs it while the dialog is still open, then closes.
        bool openDuringCancel = false;
        dialog = Popups::showYesNoAlertDialog(
            m_page, QStringLiteral("Exit"), QStringLiteral("Sure?"), 250, [&] { ++yes; },
            [&] {
                ++cancelled;
                // The callback reads the dialog through the QPointer, which still points at it
                // while the callback runs.
                openDuringCancel = !dialog->isDismissed();
            });
        clickCentre(dialog->findChild<NormalBtn *>(QStringLiteral("noButton")));
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(cancelled, 1);
        QVERIFY(openDuringCancel);

        // "yes" closes first, then runs the action once.
        bool closedBeforeYes = false;
        dialog = Popups::showYesNoAlertDialog(m_page, QStringLiteral("Exit"), QStringLiteral("Sure?"), 250, [&] {
            ++yes;
            // The dialog is dismissed but not yet deleted, so the QPointer is still valid here.
            closedBeforeYes = dialog->isDismissed();
        });
        NormalBtn *yesButton = dialog->findChild<NormalBtn *>(QStringLiteral("yesButton"));
        clickCentre(yesButton);
        QCOMPARE(yes, 1);
        QVERIFY(closedBeforeYes);
        QTRY_VERIFY(dialog.isNull());
        // Only the page is left on the stack.
        QCOMPARE(m_app->stack()->depth(), 1);
    }

    void yesNoDialogByKeyboard()
    {
        int yes = 0;
        int cancelled = 0;
        const auto ask = [&] {
            return QPointer<DialogOverlay>(Popups::showYesNoAlertDialog(
                m_page, QStringLiteral("Stop Playback?"), QStringLiteral("Sure?"), 250, [&] { ++yes; },
                [&] { ++cancelled; }));
        };
        const auto button = [](DialogOverlay *dialog, const char *name) {
            return dialog->findChild<NormalBtn *>(QLatin1String(name));
        };
        // YES is highlighted at first: Enter answers it.
        QPointer<DialogOverlay> dialog = ask();
        // The dialog takes the keyboard focus, so the key events below go to it.
        QTRY_VERIFY(dialog->hasFocus());
        QVERIFY(button(dialog, "yesButton")->isHighlighted());
        QVERIFY(!button(dialog, "noButton")->isHighlighted());
        QTest::keyClick(dialog, Qt::Key_Return);
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(yes, 1);

        // Right moves to NO and stops there; Space presses it.
        dialog = ask();
        QTest::keyClick(dialog, Qt::Key_Right);
        // A second Right does not wrap, so the highlight stays on NO (choice 1).
        QTest::keyClick(dialog, Qt::Key_Right);
        QCOMPARE(dialog->highlightedChoice(), 1);
        QVERIFY(button(dialog, "noButton")->isHighlighted());
        QVERIFY(!button(dialog, "yesButton")->isHighlighted());
        QTest::keyClick(dialog, Qt::Key_Space);
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(cancelled, 1);
        QCOMPARE(yes, 1);

        // Tab goes round; Escape answers neither.
        dialog = ask();
        QTest::keyClick(dialog, Qt::Key_Tab);
        QCOMPARE(dialog->highlightedChoice(), 1);
        QTest::keyClick(dialog, Qt::Key_Tab);
        // Tab wraps from NO (1) back to YES (0).
        QCOMPARE(dialog->highlightedChoice(), 0);
        // Escape closes the dialog without running onCancel, so cancelled stays at 1.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(yes, 1);
        QCOMPARE(cancelled, 1);
    }

    void clickOutsideClosesDialogInsideDoesNot()
    {
        int yes = 0;
        QPointer<DialogOverlay> dialog =
            Popups::showYesNoAlertDialog(m_page, QStringLiteral("T"), QStringLiteral("M"), 250, [&] { ++yes; });
        QVERIFY(m_page->isVisible()); // the screen below stays visible under a dialog
        // A click on the box itself keeps the dialog open.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->box()->geometry().center());
        QVERIFY(!dialog->isDismissed());
        // (20, 20) lies outside the box in the 1280 x 720 window.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(yes, 0);

        QPointer<DialogOverlay> busy = Popups::showProgressing(m_page);
        // The progress pop-up also closes on a click outside it.
        QTest::mouseClick(busy, Qt::LeftButton, {}, QPoint(5, 700));
        QTRY_VERIFY(busy.isNull());
    }

    void toastPlacementAndLife()
    {
        QPointer<Toast> toast = Popups::showToast(m_page, QStringLiteral("Copied"));
        // 720 high: the bottom edge stands (720 / 2) - 30 = 330 above the window's bottom.
        QCOMPARE(720 - (toast->geometry().y() + toast->height()), 330);
        // Centred: (1280 - 300) / 2 = 490.
        QCOMPARE(toast->geometry().x(), (1280 - 300) / 2);
        QCOMPARE(toast->width(), 300);
        QPointer<Toast> low = Popups::showToast(m_page, QStringLiteral("Low"), 40, 200);
        QCOMPARE(720 - (low->geometry().y() + low->height()), 40);
        // 540 is (1280 - 200) / 2, centred like the first toast with 200 in place of 300.
        QCOMPARE(low->geometry().x(), 540);
        // The toast is still alive at 800 ms and gone within the next 1000 ms.
        QTest::qWait(800);
        QVERIFY(!toast.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(toast.isNull(), 1000);
    }

    void timeCounterShowsMinuteChangeWithinTenSeconds()
    {
        QDateTime now(QDate(2024, 5, 1), QTime(14, 4, 58));
        TimeCounter counter(m_settings);
        counter.setClock([&now] { return now; });
        counter.show();
        // 14:04:58 in 12-hour form gives 02:04 PM.
        QCOMPARE(counter.text(), QStringLiteral("02:04 PM"));
        m_settings->setTimeFormat(Settings::TimeFormat::TwentyFourHour);
        // A change of time format shows at once, without waiting for a tick.
        QCOMPARE(counter.text(), QStringLiteral("14:04 PM"));
        // Three seconds on, the time is 14:05:01, in the next minute; the label must show the
        // change within the 10500 ms allowed.
        now = now.addSecs(3);
        QTRY_COMPARE_WITH_TIMEOUT(counter.text(), QStringLiteral("14:05 PM"), 10500);
        counter.hide();
        // A hidden counter stops its timer.
        QVERIFY(!counter.isTicking());
    }

    void copyTextWidgetCopiesWithOrWithoutToast()
    {
        // With an empty toast text, copying shows no toast.
        auto *silent = new CopyTextWidget(QStringLiteral("AA:BB"), QString(), 0, {}, m_page);
        silent->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("AA:BB"));
        QCOMPARE(m_app->findChildren<Toast *>().size(), 0);

        auto *loud = new CopyTextWidget(QStringLiteral("key-1"), QStringLiteral("Copied"), 0, {}, m_page);
        loud->show();
        clickCentre(loud->copyButton());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("key-1"));
        // A toast text makes the copy show exactly one Toast.
        QCOMPARE(m_app->findChildren<Toast *>().size(), 1);
    }

    void screenStackPushPopReplace()
    {
        ScreenStack *stack = m_app->stack();
        QVariant popped;
        auto *second = new QWidget;
        // The callback gets the value passed to pop, here 42.
        m_app->push(second, [&popped](const QVariant &r) { popped = r; });
        QTRY_VERIFY(second->isVisible());
        QVERIFY(!m_page->isVisible()); // a screen hides the one below
        QVERIFY(m_app->pop(42));
        QCOMPARE(popped.toInt(), 42);
        QVERIFY(m_page->isVisible());

        auto *home = new QWidget;
        // The stack ends with only home, and MyApp::of finds the app from that screen.
        m_app->replaceAll(home);
        QCOMPARE(stack->depth(), 1);
        QCOMPARE(stack->top(), home);
        QCOMPARE(MyApp::of(home), m_app.get());
    }

    void screenStackGivesTheFocusBackWhereItWas()
    {
        // A screen with two fields, the second one focused, is covered by a screen and a dialog.
        auto *first = new QLineEdit(m_page);
        auto *second = new QLineEdit(m_page);
        first->move(0, 0);
        second->move(0, 50);
        first->show();
        second->show();
        m_app->activateWindow();
        second->setFocus();
        QTRY_VERIFY(second->hasFocus());
        // The covering screen and the dialog each take the focus, and each gives it back as it
        // goes, in reverse order.
        auto *covering = new QLineEdit;
        m_app->push(covering);
        QTRY_VERIFY(covering->hasFocus());
        QPointer<DialogOverlay> dialog =
            Popups::showYesNoAlertDialog(covering, QStringLiteral("T"), QStringLiteral("M"), 250, [] {});
        QTRY_VERIFY(dialog->hasFocus());
        dialog->dismiss();
        QTRY_VERIFY(covering->hasFocus());
        QVERIFY(m_app->pop());
        QTRY_VERIFY(second->hasFocus());

        // A remembered widget that has gone away leaves the focus to the screen itself.
        m_app->push(new QWidget);
        // The remembered second field is deleted while covered, so the pop gives the focus to
        // m_page and not to first.
        delete second;
        QVERIFY(m_app->pop());
        QTRY_VERIFY(m_page->hasFocus());
        QVERIFY(!first->hasFocus());
    }

    void normalBtnShadowsAndHover()
    {
        for (int distance : {0, 2}) {
            NormalBtn::Options o;
            o.label = QString();
            o.shadowDistance = distance;
            o.inset = 3;
            o.shadowLight = Qt::white;
            NormalBtn button(o);
            QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            const QRect face = button.faceRect().toRect();
            // Just beyond the face's bottom-right corner sits the dark shadow, beyond its
            // top-left corner the light one.
            const QColor belowRight = image.pixelColor(face.right() + 2, face.bottom() + 2);
            const QColor aboveLeft = image.pixelColor(face.left() - 2, face.top() - 2);
            if (distance == 0) {
                QCOMPARE(belowRight.alpha(), 0);
                QCOMPARE(aboveLeft.alpha(), 0);
            } else {
                QVERIFY(belowRight.alpha() > 0);
                QVERIFY(belowRight.lightness() < 60);
                QVERIFY(aboveLeft.alpha() > 0);
                QVERIFY(aboveLeft.lightness() > 200);
            }
        }
        NormalBtn button(dialogButtonOptions(QStringLiteral("OK"), 150));
        QCOMPARE(button.size(), QSize(160, 50));
        // The face is inset 3 px on each side: 160 - 6 = 154 and 50 - 6 = 44.
        QCOMPARE(button.faceRect(), QRectF(3, 3, 154, 44));
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&button, &enter);
        // On hover the face grows to fill the whole 160 x 50 button.
        QCOMPARE(button.faceRect(), QRectF(0, 0, 160, 50));
    }

    void iconBtnFocusAnimates()
    {
        IconBtn::Options o;
        o.icon = QStringLiteral("tv_icon.png");
        o.inset = 6;
        o.iconSize = 40;
        IconBtn tile(o);
        QCOMPARE(tile.tileRect(), QRectF(6, 6, o.width - 6, o.height - 6));
        tile.setFocused(true);
        // The fill changes at once on focus, while the icon width animates from 40 toward 45.
        QCOMPARE(tile.currentFill(), QColor::fromRgba(0xFFA80919));
        QVERIFY(tile.iconWidth() < 45); // still on its way
        QTRY_COMPARE_WITH_TIMEOUT(tile.iconWidth(), 45.0, 1000);
        // When focused, the tile grows 6 px past its size at both ends.
        QCOMPARE(tile.tileRect(), QRectF(0, 0, o.width + 6, o.height + 6));
        tile.setFocused(false);
        QTRY_COMPARE_WITH_TIMEOUT(tile.iconWidth(), 40.0, 1000);
        // Unfocusing brings the icon back to 40 and the fill back to o.fill.
        QCOMPARE(tile.currentFill(), o.fill);
    }

    void afterFirstLayoutRunsOnceAfterPaint()
    {
        int calls = 0;
        auto *screen = new QWidget;
        AfterFirstLayout::install(screen, [&calls] { ++calls; });
        // Installing the hook does not run it; it runs after the pushed screen has been laid out
        // and painted.
        QCOMPARE(calls, 0);
        m_app->push(screen);
        QTRY_COMPARE(calls, 1);
        screen->update();
        screen->repaint();
        QTest::qWait(50);
        // Later updates and repaints do not run it again.
        QCOMPARE(calls, 1);
    }

    void fullScreenMeansTallerThan720()
    {
        QVERIFY(!Popups::isFullScreen(m_page));
        m_app->resize(1280, 721);
        // The default 720-pixel height is not full screen; one pixel taller is.
        QVERIFY(Popups::isFullScreen(m_page));
    }
};

QTEST_MAIN(ShellWidgetsTest)
#include "ShellWidgetsTest.moc"
