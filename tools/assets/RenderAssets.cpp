// Renders the program's images: monochrome icons from SVG sources (painted white, so the
// widgets can tint them) and the drawn artwork (logo, backgrounds, placeholders).
//   tavrel-assets SVG_FOLDER OUT_FOLDER

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QSvgRenderer>

#include <cstdio>

namespace {

// file is the PNG name written into OUT_FOLDER, and source is an SVG base name to which ".svg" is
// appended under SVG_FOLDER.
struct IconEntry {
    const char *file;
    const char *source;
};

// Output name -> icon of the SVG set. Every icon is rendered at 128 x 128.
constexpr IconEntry kIcons[] = {
    {"tv_icon.png", "television-classic"},
    {"movie_icon.png", "movie-open"},
    {"account_icon.png", "account-circle"},
    {"icon_series.png", "filmstrip-box-multiple"},
    {"change_m3u_icon.png", "playlist-edit"},
    {"setting.png", "cog"},
    {"reload_icon.png", "refresh"},
    {"folder.png", "folder-play"},
    {"lock.png", "lock"},
    {"playlist.png", "playlist-play"},
    {"change_language.png", "translate"},
    {"widget.png", "view-dashboard"},
    {"hiding.png", "eye-off"},
    {"delete_history.png", "delete-clock"},
    {"sort.png", "sort"},
    {"icon_live.png", "broadcast"},
    {"automatic.png", "autorenew"},
    {"timmer.png", "clock-outline"},
    {"subtitle.png", "subtitles"},
    {"subtitle_size.png", "format-size"},
    {"subtitle_color.png", "palette"},
    {"subtitle_background.png", "format-color-fill"},
    {"pip_position.png", "picture-in-picture-bottom-right"},
    {"pip_in.png", "picture-in-picture-bottom-right-outline"},
    {"pip_out.png", "arrow-collapse-all"},
    {"loop.png", "repeat"},
    {"exit-loop.png", "repeat-off"},
    {"video.png", "video"},
    {"trailer.png", "movie-roll"},
    {"trailer_icon.png", "play-box-outline"},
    {"back_icon.png", "arrow-left-circle-outline"},
    {"copy.png", "content-copy"},
    {"check_box.png", "checkbox-marked"},
    {"check_box_blank.png", "checkbox-blank-outline"},
    {"qrcode.png", "qrcode"},
    {"profile-user.png", "account"},
    {"connection.png", "access-point-network"},
};

// QImage does not initialise its pixels, so the fill gives a fully transparent start. The
// premultiplied format keeps the alpha channel for the PNG.
QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Draws an SVG icon into rect and paints every covered pixel in colour.
void paintIcon(QPainter &p, const QString &svgPath, const QRectF &rect, const QColor &colour)
{
    // The icon is drawn on its own layer sized to rect, so the recolouring below touches only the
    // icon's pixels and not what p already holds. Fractional sizes are truncated to whole pixels.
    QImage layer = blank(int(rect.width()), int(rect.height()));
    {
        // This painter lives in an inner block so it is ended before the layer is drawn onto p.
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer renderer(svgPath);
        renderer.render(&lp, QRectF(0, 0, rect.width(), rect.height()));
        // SourceIn keeps each pixel's alpha from the rendered SVG and takes the colour from the
        // fill. So antialiased edges keep their coverage while the whole shape becomes one colour.
        lp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        lp.fillRect(layer.rect(), colour);
    }
    p.drawImage(rect.topLeft(), layer);
}

bool renderIcon(const QString &svgDir, const IconEntry &entry, const QString &outDir)
{
    const QString svg = svgDir + QLatin1Char('/') + QLatin1String(entry.source) + QStringLiteral(".svg");
    // The SVG is checked up front, and a failure is reported with false so main can still render
    // the other icons and then exit with 1.
    if (!QSvgRenderer(svg).isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(svg));
        return false;
    }
    QImage image = blank(128, 128);
    QPainter p(&image);
    paintIcon(p, svg, QRectF(0, 0, 128, 128), Qt::white);
    // The painter is ended before saving so the image is no longer being painted on.
    p.end();
    return image.save(outDir + QLatin1Char('/') + QLatin1String(entry.file));
}

// The mark: a rounded screen in a purple-to-red gradient with a play sign and two antenna strokes.
QImage drawLogo()
{
    // The antennas are drawn before the screen, so the screen, whose top is at y = 48, covers
    // their lower ends at (128, 50).
    QImage image = blank(256, 232);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF screen(8, 48, 240, 176);
    QLinearGradient fill(screen.topLeft(), screen.bottomRight());
    fill.setColorAt(0, QColor(0xFF7B2FBE));
    fill.setColorAt(1, QColor(0xFFE0243A));
    QPen antenna(QColor(0xFFE9E2F5), 12, Qt::SolidLine, Qt::RoundCap);
    p.setPen(antenna);
    p.drawLine(QPointF(128, 50), QPointF(84, 10));
    p.drawLine(QPointF(128, 50), QPointF(172, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(screen, 40, 40);
    // A semi-transparent white inset, 18 px from each edge and with a smaller corner radius, gives
    // an inner panel over the gradient.
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(screen.adjusted(18, 18, -18, -18), 26, 26);
    QPainterPath play;
    play.moveTo(104, 92);
    play.lineTo(104, 180);
    play.lineTo(176, 136);
    play.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(play);
    return image;
}

// The page background: a deep night gradient with two soft glows and fine grain.
QImage drawBackground()
{
    // blank() is not needed here because the base gradient below fills every pixel.
    QImage image(1280, 720, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(0, 0, 1280, 720);
    base.setColorAt(0, QColor(0xFF1B1030));
    base.setColorAt(0.55, QColor(0xFF120B24));
    base.setColorAt(1, QColor(0xFF0A0616));
    p.fillRect(image.rect(), base);
    // Each glow is a radial gradient from the colour to the same colour at alpha 0, painted over
    // its bounding square. Corners outside the circle receive the transparent end stop and stay
    // unchanged. colour is a by-value copy, so setAlpha does not alter the caller's value.
    const auto glow = [&p](QPointF centre, qreal radius, QColor colour) {
        QRadialGradient g(centre, radius);
        g.setColorAt(0, colour);
        colour.setAlpha(0);
        g.setColorAt(1, colour);
        p.fillRect(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), g);
    };
    glow(QPointF(240, 140), 520, QColor(120, 40, 170, 90));
    glow(QPointF(1100, 640), 460, QColor(200, 30, 60, 60));
    // The fixed seed gives the same 6000 grain dots on every run, so a regenerated background.png
    // does not change. bounded(6, 16) excludes 16, so each dot's alpha is 6 to 15.
    QRandomGenerator rng(7);
    for (int i = 0; i < 6000; ++i) {
        const int x = int(rng.bounded(1280));
        const int y = int(rng.bounded(720));
        p.fillRect(x, y, 1, 1, QColor(255, 255, 255, int(rng.bounded(6, 16))));
    }
    return image;
}

// A large faint icon centred on a plain card, for "no connection" and "no signal" art.
QImage drawIconCard(const QString &svg, QSize size, qreal iconShare, const QColor &backdrop)
{
    QImage image = blank(size.width(), size.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A fully transparent backdrop skips the gradient and leaves the card clear. Otherwise a
    // vertical gradient runs from a lighter shade at the top to the backdrop at the bottom.
    if (backdrop.alpha() > 0) {
        QLinearGradient g(0, 0, 0, size.height());
        g.setColorAt(0, backdrop.lighter(130));
        g.setColorAt(1, backdrop);
        p.fillRect(image.rect(), g);
    }
    // The icon side is the card height times iconShare. For no_signal: 450 × 0.45 = 202.5, placed
    // at ((800 − 202.5) / 2, (450 − 202.5) / 2) = (298.75, 123.75).
    const qreal side = size.height() * iconShare;
    paintIcon(p, svg, QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side), Qt::white);
    return image;
}

// The art above the "no connection" and "no content" texts: a cloud with a broken link and
// two rings of fading signal around it.
QImage drawConnectionArt(const QString &svgDir)
{
    QImage image = blank(800, 440);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The three rings have alpha 70, 50 and 30 and horizontal radii 150, 205 and 260, each 0.72 as
    // tall. The outer ring spans x 140–660 and y 32.8–407.2, inside the 800 × 440 image.
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 70 - i * 20), 6));
        const qreal r = 150 + i * 55;
        p.drawEllipse(QPointF(400, 220), r, r * 0.72);
    }
    // The 240 px icon square is centred on the rings' centre at (400, 220).
    paintIcon(p, svgDir + QStringLiteral("/cloud-off-outline.svg"), QRectF(280, 100, 240, 240), Qt::white);
    return image;
}

QImage drawDefaultUser(const QString &svgDir)
{
    QImage image = blank(256, 256);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF3A3A44));
    // The disc fills the whole 256 px canvas, and the account icon is inset 40 px on every side in
    // a second colour.
    p.drawEllipse(QRectF(0, 0, 256, 256));
    paintIcon(p, svgDir + QStringLiteral("/account.svg"), QRectF(40, 40, 176, 176), QColor(0xFFB8B8C4));
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    // The GUI application object is created first, before any painting or SVG rendering below.
    QGuiApplication app(argc, argv);
    // The exit code is 2 for wrong arguments, 1 if any image failed to render or save, and 0
    // otherwise.
    if (argc != 3) {
        std::fprintf(stderr, "usage: tavrel-assets SVG_FOLDER OUT_FOLDER\n");
        return 2;
    }
    const QString svgDir = QString::fromLocal8Bit(argv[1]);
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    bool ok = true;
    for (const IconEntry &entry : kIcons)
        ok = renderIcon(svgDir, entry, outDir) && ok;

    // Uses the same order as above, so every artwork is saved even after an earlier failure.
    const auto save = [&ok, &outDir](const QImage &image, const char *name) {
        ok = image.save(outDir + QLatin1Char('/') + QLatin1String(name)) && ok;
    };
    save(drawLogo(), "logo.png");
    save(drawBackground(), "background.png");
    save(drawConnectionArt(svgDir), "image_connection.png");
    save(drawIconCard(svgDir + QStringLiteral("/television-off.svg"), QSize(800, 450), 0.45, QColor(0xFF16121E)),
         "no_signal.png");
    save(drawIconCard(svgDir + QStringLiteral("/movie-roll.svg"), QSize(400, 600), 0.3, QColor(0xFF24212B)),
         "default_bg.png");
    save(drawDefaultUser(svgDir), "default_user.png");
    return ok ? 0 : 1;
}
