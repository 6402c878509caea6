/*
 * Scrambles and unscrambles the "data" payload. encodeWith Base64-encodes the JSON, inserts n
 * random alphabet characters after the first p characters, and appends the alphabet characters at
 * indexes p and n. decode reads those two markers back, drops the filler, decodes the Base64
 * strictly and parses one JSON value. encode picks p and n at random.
 */
#include "PayloadCodec.h"

#include "core/PayloadAlphabet.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <random>

namespace {

int alphabetIndex(QChar c)
{
    if (c.unicode() > 127)
        return -1;
    const auto pos = kPayloadAlphabet.find(static_cast<char>(c.unicode()));
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

std::mt19937 &generator()
{
    // One generator per thread, seeded once, so concurrent callers never share its state.
    thread_local std::mt19937 gen{std::random_device{}()};
    return gen;
}

} // namespace

namespace PayloadCodec {

QString encodeWith(const QByteArray &json, int p, int n)
{
    const QString b = QString::fromLatin1(json.toBase64());
    if (p < 2 || p > 43 || n < 0 || n > 61 || b.size() < 43)
        return {};
    std::uniform_int_distribution<int> pick(0, 61);
    QString filler;
    filler.reserve(n);
    for (int i = 0; i < n; ++i)
        filler.append(QChar::fromLatin1(kPayloadAlphabet[pick(generator())]));
    // With p = 2 and n = 3, Base64 "ABCD…" becomes "AB", three filler characters, "CD…", then the
    // alphabet characters at indexes 2 and 3. The size check keeps p inside the Base64 text.
    return b.left(p) + filler + b.mid(p) + QChar::fromLatin1(kPayloadAlphabet[p]) +
           QChar::fromLatin1(kPayloadAlphabet[n]);
}

QString encode(const QByteArray &json)
{
    std::uniform_int_distribution<int> pickP(0, 41);
    std::uniform_int_distribution<int> pickN(0, 61);
    return encodeWith(json, pickP(generator()) + 2, pickN(generator()));
}

std::optional<QJsonValue> decode(const QString &s)
{
    if (s.size() < 2)
        return std::nullopt;
    const int p = alphabetIndex(s.at(s.size() - 2));
    const int n = alphabetIndex(s.at(s.size() - 1));
    if (p < 0 || n < 0)
        return std::nullopt;
    const QString body = s.left(s.size() - 2);
    if (body.size() < p + n)
        return std::nullopt;
    const QString head = body.left(p);
    const QString tail = body.mid(p + n);
    if (head.isEmpty() || tail.isEmpty())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding((head + tail).toLatin1(),
                                                         QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Wrap so that a bare text or number parses as well as an object or a list.
    QJsonParseError error{};
    // Bracketing turns a bare 5 into [5]; text such as 1,2 parses to two elements and is rejected.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + *decoded + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

} // namespace PayloadCodec
