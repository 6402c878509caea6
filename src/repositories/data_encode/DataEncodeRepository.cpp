/*
 * Scrambles JSON text into the playlist service's transport form and reads it back. Encoding
 * splices random alphabet characters into the Base64 of the UTF-8 at p and appends the alphabet
 * characters at p and n; decoding reads those two markers, cuts the filler out, then checks
 * Base64, UTF-8 and JSON in turn, leaving Invalid at the first failure.
 */
#include "repositories/data_encode/DataEncodeRepository.h"

#include "core/PayloadAlphabet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <random>

namespace {

int alphabetIndex(QChar c)
{
    // Refused before the cast to char, which keeps only the low byte and would read U+0141 as 'A'.
    if (c.unicode() > 127)
        return -1;
    const auto at = kPayloadAlphabet.find(char(c.unicode()));
    return at == std::string_view::npos ? -1 : int(at);
}

QChar alphabetAt(int index)
{
    return QLatin1Char(kPayloadAlphabet[size_t(index)]);
}

// A uniform draw from [0, highest]; the standard distribution rejects the out-of-range tail, so
// no position is favoured.
int drawUpTo(int highest)
{
    std::uniform_int_distribution<int> distribution(0, highest);
    return distribution(*QRandomGenerator::global());
}

// Parses any JSON value, scalars included: QJsonDocument reads only objects and arrays, so the
// text is read as the single element of an array.
std::optional<QJsonValue> parseJsonValue(const QByteArray &utf8)
{
    QJsonParseError error;
    // Trailing text is caught by the size check: "1,2" parses as a two-element array and is
    // refused.
    const QJsonDocument document = QJsonDocument::fromJson("[" + utf8 + "]", &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

} // namespace

std::optional<QString> DataEncodeRepository::customEncode(const QString &json) const
{
    // A short payload fails whatever p is drawn, not only when a large p comes out.
    if (json.toUtf8().toBase64().size() <= maxInsertAt)
        return std::nullopt;
    // p falls in [2, 43] and n in [0, 61].
    const int p = minInsertAt + drawUpTo(maxInsertAt - minInsertAt);
    const int n = drawUpTo(maxFiller);
    return customEncodeWith(json, p, n);
}

std::optional<QString> DataEncodeRepository::customEncodeWith(const QString &json, int p, int n)
{
    if (p < 0 || p >= int(kPayloadAlphabet.size()) || n < 0 || n > maxFiller)
        return std::nullopt;
    const QString base64 = QString::fromLatin1(json.toUtf8().toBase64());
    if (base64.size() <= p)
        return std::nullopt;
    // Example: a 48-character Base64 text with p = 10 and n = 3 gives its first 10 characters, 3
    // filler characters, its other 38, then the markers for 10 and 3, 53 characters in all.
    return base64.left(p) + randomString(n) + base64.mid(p) + alphabetAt(p) + alphabetAt(n);
}

DataEncodeRepository::Decoded DataEncodeRepository::customDecode(const QString &scrambled) const
{
    Decoded result;
    if (scrambled.size() < 2)
        return result;
    const int p = alphabetIndex(scrambled.at(scrambled.size() - 2));
    const int n = alphabetIndex(scrambled.back());
    if (p < 0 || n < 0)
        return result;
    const QStringView body = QStringView(scrambled).left(scrambled.size() - 2);
    // For that 53-character example the body is 51 characters, the head its first 10 and the tail
    // everything from position 13.
    if (body.size() < p + n)
        return result;
    const QStringView head = body.left(p);
    const QStringView tail = body.mid(p + n);
    if (head.isEmpty() || tail.isEmpty()) {
        result.status = Decoded::Status::NoPayload;
        return result;
    }

    const QString base64 = head.toString() + tail.toString();
    // Non-ASCII characters are refused here because toLatin1 would turn them into other bytes
    // before the Base64 check.
    for (const QChar c : base64) {
        if (c.unicode() > 127)
            return result;
    }
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return result;
    // Invalid UTF-8 is refused rather than read with replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(*decoded);
    if (utf8.hasError())
        return result;
    const std::optional<QJsonValue> value = parseJsonValue(*decoded);
    if (!value)
        return result;
    result.status = Decoded::Status::Value;
    result.value = *value;
    return result;
}

QString DataEncodeRepository::randomString(int count)
{
    QString text;
    if (count <= 0)
        return text;
    text.reserve(count);
    std::uniform_int_distribution<int> distribution(0, int(kPayloadAlphabet.size()) - 1);
    auto &generator = *QRandomGenerator::global();
    for (int i = 0; i < count; ++i)
        text += alphabetAt(distribution(generator));
    return text;
}
