// Renders each shared widget and each pop-up over a 1280 x 720 page into OUT_FOLDER, so the
// look can be reviewed without running the program. Runs under the offscreen platform.

#include "core/AppValues.h"
#include "views/shell/MyApp.h"
#include "views/widgets/AppVersionWidget.h"
#include "views/widgets/BackgroundWidget.h"
#include "views/widgets/CheckItem.h"
#include "views/widgets/ContentDefaultImage.h"
#include "views/widgets/CopyTextWidget.h"
#include "views/widgets/HeaderView.h"
#include "views/widgets/IconBtn.h"
#include "views/widgets/LoadingWidget.h"
#include "views/widgets/LockInputWidget.h"
#include "views/widgets/NoConnectView.h"
#include "views/widgets/NormalBtn.h"
#include "views/widgets/NormalInputWidget.h"
#include "views/widgets/PlaylistNoContentView.h"
#include "views/widgets/Popups.h"
#include "views/widgets/TextBtn.h"
#include "views/widgets/TimeCounter.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

namespace {

// Output folder, set once in main before any picture is saved.
QString g_out;
// Counts pictures that could not be written; a nonzero count makes main return 1.
int g_failures = 0;

void save(QWidget *widget, const QString &name)
{
    // Pending layout and paint events run first, so the grab shows the settled widget.
    QCoreApplication::processEvents();
    if (!widget->grab().save(g_out + QLatin1Char('/') + name + QStringLiteral(".png"))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        ++g_failures;
    }
}

// A piece on a strip of page background, padded so shadows and growth show.
void piece(const QString &name, QWidget *content, QSize size)
{
    // The page is a local, so it lives only for this call; content may be null for a bare
    // background.
    BackgroundWidget page(content);
    page.resize(size);
    page.show();
    save(&page, name);
}

// A pop-up opened over a page inside the root, captured with the whole window.
void popup(const QString &name, const std::function<void(QWidget *context)> &open)
{
    // The page goes into a MyApp sized to the full window, and open runs only after show, so the
    // pop-up is opened over a visible window.
    auto *page = new BackgroundWidget(new HeaderView(QStringLiteral("Live TV"), 20));
    MyApp app(page);
    app.resize(1280, 720);
    app.show();
    open(page);
    // Lets the pop-up lay out and paint before the whole window is grabbed.
    QCoreApplication::processEvents();
    save(&app, name);
}

QWidget *row(std::initializer_list<QWidget *> widgets)
{
    // The holder is built without a parent and is handed to piece as the page content.
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setSpacing(30);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    return holder;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Checked after QApplication is built, because QApplication removes its own options such as
    // -platform from argc and argv, so only the output folder counts.
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavrel-preview OUT_FOLDER\n");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    // mkpath creates the folder and any missing parents, and it succeeds quietly if the folder
    // already exists.
    QDir().mkpath(g_out);
    // Set before the widgets are built, so AppVersionWidget shows a fixed version string.
    AppValues::instance().appVersion = QStringLiteral("1.0.0");
    MyApp themeRoot; // applies fonts and theme for every piece below

    // Null content gives the bare page background at full window size.
    piece(QStringLiteral("background"), nullptr, QSize(1280, 720));
    {
        auto *spinner = new LoadingWidget;
        spinner->setPhase(0.3);
        piece(QStringLiteral("loading"), spinner, QSize(200, 200));
    }
    {
        // Each variant starts as a copy of plain and changes only the fields it is meant to show.
        NormalBtn::Options plain;
        plain.label = QStringLiteral("Watch");
        plain.labelStyle = AppFonts::textDarkTheme(AppFonts::Style::BodyLarge);
        NormalBtn::Options withIcon = plain;
        withIcon.icon = QStringLiteral("trailer_icon.png");
        withIcon.label = QStringLiteral("Trailer");
        NormalBtn::Options flat = plain;
        flat.shadowDistance = 0;
        flat.label = QStringLiteral("No shadow");
        piece(QStringLiteral("normal_btn"), row({new NormalBtn(plain), new NormalBtn(withIcon), new NormalBtn(flat)}),
              QSize(640, 120));
    }
    {
        IconBtn::Options tile;
        tile.title = QStringLiteral("Live");
        tile.icon = QStringLiteral("tv_icon.png");
        tile.width = 220;
        tile.height = 160;
        tile.iconSize = 60;
        auto *focused = new IconBtn(tile);
        focused->setFocused(true);
        // Copies tile, so it keeps the width of 220 while its title, icon, direction, height and
        // icon size change.
        IconBtn::Options wide = tile;
        wide.title = QStringLiteral("Parental Control with a very long title");
        wide.icon = QStringLiteral("lock.png");
        wide.direction = IconBtn::Direction::Horizontal;
        wide.height = 70;
        wide.iconSize = 30;
        piece(QStringLiteral("icon_btn"), row({new IconBtn(tile), focused, new IconBtn(wide)}), QSize(900, 240));
    }
    {
        auto *active = new TextBtn(QStringLiteral("Active"));
        active->setActive(true);
        auto *focused = new TextBtn(QStringLiteral("Focused"));
        focused->setFocused(true);
        // One button with both flags set shows how the active and focused looks combine.
        auto *both = new TextBtn(QStringLiteral("Both"));
        both->setActive(true);
        both->setFocused(true);
        piece(QStringLiteral("text_btn"), row({new TextBtn(QStringLiteral("Plain")), active, focused, both}),
              QSize(600, 80));
    }
    {
        auto *column = new QWidget;
        column->setFixedWidth(500);
        auto *layout = new QVBoxLayout(column);
        auto *checked = new CheckItem(QStringLiteral("English"));
        checked->setChecked(true);
        auto *focused = new CheckItem(QStringLiteral("Deutsch"));
        focused->setFocused(true);
        layout->addWidget(checked);
        layout->addWidget(focused);
        layout->addWidget(new CheckItem(QStringLiteral("Français")));
        piece(QStringLiteral("check_item"), column, QSize(600, 240));
    }
    {
        auto *column = new QWidget;
        column->setFixedWidth(420);
        auto *layout = new QVBoxLayout(column);
        layout->addWidget(new NormalInputWidget(QStringLiteral("Playlist name"), QStringLiteral("My playlist")));
        auto *invalid = new NormalInputWidget(QStringLiteral("Password"), QString(), true);
        invalid->lineEdit()->setText(QStringLiteral("secret"));
        invalid->setValid(false);
        layout->addWidget(invalid);
        auto *lock = new LockInputWidget(true);
        lock->lineEdit()->setText(QStringLiteral("12"));
        layout->addWidget(lock);
        auto *lockInvalid = new LockInputWidget(false);
        lockInvalid->setValid(false);
        layout->addWidget(lockInvalid);
        piece(QStringLiteral("inputs"), column, QSize(520, 360));
    }
    {
        auto *header = new HeaderView(QStringLiteral("Movies"), 20);
        // Fixed to the page width, so the header spans the whole 1280-pixel strip.
        header->setFixedWidth(1280);
        piece(QStringLiteral("header_view"), header, QSize(1280, 110));
    }
    {
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->addWidget(new CopyTextWidget(QStringLiteral("00:1A:2B:3C:4D:5E"), QStringLiteral("Copied"), 0));
        layout->addWidget(new AppVersionWidget(QStringLiteral("Version"), AppValues::instance().appVersion));
        // The counter gets no parent of its own and is centred in the column.
        layout->addWidget(new TimeCounter(nullptr), 0, Qt::AlignHCenter);
        piece(QStringLiteral("text_pieces"), column, QSize(500, 200));
    }
    {
        auto *logo = new ContentDefaultImage;
        logo->setFixedSize(160, 240);
        auto *padded = new ContentDefaultImage(QStringLiteral("video.png"), 40);
        padded->setFixedSize(160, 240);
        piece(QStringLiteral("content_default_image"), row({logo, padded}), QSize(420, 300));
    }
    {
        // Built by hand instead of through piece, because NoConnectView is created as a child of
        // the page and shown separately.
        BackgroundWidget page;
        page.resize(1280, 720);
        auto *view = new NoConnectView(&page);
        view->show();
        page.show();
        save(&page, QStringLiteral("no_connect_view"));
    }
    piece(QStringLiteral("playlist_no_content_view"), new PlaylistNoContentView, QSize(1280, 720));

    // Each pop-up gets a fresh page and window; this one shows a column of two format choices as
    // the dialog's content.
    popup(QStringLiteral("dialog_alert"), [](QWidget *context) {
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        for (const char *name : {"HLS", "MPEG-TS"})
            layout->addWidget(new CheckItem(QString::fromLatin1(name)));
        Popups::showAlertDialog(context, QStringLiteral("Live Stream Format"), column, 500, 300);
    });
    popup(QStringLiteral("dialog_yes_no"), [](QWidget *context) {
        // The confirm action is an empty lambda, so choosing it does nothing here.
        Popups::showYesNoAlertDialog(context, QStringLiteral("Exit"), QStringLiteral("Do you want to exit?"), 260,
                                     [] {});
    });
    popup(QStringLiteral("dialog_toast"),
          [](QWidget *context) { Popups::showToast(context, QStringLiteral("Added to favourites")); });
    popup(QStringLiteral("dialog_progressing"), [](QWidget *context) { Popups::showProgressing(context); });
    // Passes a null second argument and an empty callback, since only the look is captured.
    popup(QStringLiteral("dialog_lock_alert"),
          [](QWidget *context) { Popups::showLockAlert(context, nullptr, [] {}); });
    // Returns nonzero when any picture failed to save.
    return g_failures == 0 ? 0 : 1;
}
