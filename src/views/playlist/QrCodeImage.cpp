/*
 * Encodes text as UTF-8 in 8-bit mode with medium error correction, letting the encoder choose the
 * smallest version, and paints each dark module as a black square of moduleSize pixels inside a
 * white margin.
 */
#include "views/playlist/QrCodeImage.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace QrCodeImage {

QImage render(const QString &text, int moduleSize)
{
    const QByteArray utf8 = text.toUtf8();
    // Empty text or a non-positive module size gives a null image.
    if (utf8.isEmpty() || moduleSize <= 0)
        return {};
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    // An encoder failure, for example text too long for any version, also gives a null image.
    if (!code)
        return {};
    constexpr int kQuietZone = 4;
    // A 21-module code at 4 pixels per module is (21 + 8) × 4 = 116 pixels square.
    const int side = (code->width + 2 * kQuietZone) * moduleSize;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of each byte is the module's colour (1 is dark).
            if (code->data[y * code->width + x] & 1)
                p.fillRect((x + kQuietZone) * moduleSize, (y + kQuietZone) * moduleSize, moduleSize, moduleSize,
                           Qt::black);
        }
    }
    return image;
}

} // namespace QrCodeImage
