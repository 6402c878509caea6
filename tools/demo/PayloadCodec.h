#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// The service side of the scrambled "data" field: Base64 of the JSON text with random filler
// inserted after position p, followed by two marker characters (p and the filler length, as
// positions in the shared alphabet).
namespace PayloadCodec {

// Scrambles json; empty when its Base64 form is too short for every possible insertion point.
QString encode(const QByteArray &json);
// Same with the insertion point and filler length chosen by the caller (p 2..43, n 0..61).
QString encodeWith(const QByteArray &json, int p, int n);
// The JSON value carried by s; nullopt when s is not a scrambled payload.
std::optional<QJsonValue> decode(const QString &s);

} // namespace PayloadCodec
