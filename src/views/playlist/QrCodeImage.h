#pragma once

#include <QImage>
#include <QString>

// A QR code drawn from the QR encoder library: black modules on white with the standard quiet
// zone of four modules. Null when the text cannot be encoded.
namespace QrCodeImage {
QImage render(const QString &text, int moduleSize);
}
