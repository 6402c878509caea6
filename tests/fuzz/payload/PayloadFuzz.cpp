// The payload decoder on arbitrary text: no crash, no exception, and a decoded value survives
// being scrambled again.
#include "repositories/data_encode/DataEncodeRepository.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const DataEncodeRepository repository;
    const DataEncodeRepository::Decoded decoded = repository.customDecode(text);
    if (decoded.status != DataEncodeRepository::Decoded::Status::Value)
        return 0;

    // Written compactly and padded so that every insertion point is available.
    QByteArray json = QJsonDocument(QJsonArray{decoded.value}).toJson(QJsonDocument::Compact);
    json = json.mid(1, json.size() - 2) + QByteArray(40, ' ');
    const int p = DataEncodeRepository::minInsertAt + int(size % 42);
    const int n = int(size % 62);
    const std::optional<QString> again = DataEncodeRepository::customEncodeWith(QString::fromUtf8(json), p, n);
    if (!again)
        std::abort();
    const DataEncodeRepository::Decoded back = repository.customDecode(*again);
    if (back.status != DataEncodeRepository::Decoded::Status::Value || back.value != decoded.value)
        std::abort();
    return 0;
}
