/*
 * Implements the scramble command with three actions: encode reads one JSON value from stdin and
 * prints what DataEncodeRepository::customEncode makes of it, decode reverses that with
 * customDecode and prints the value as compact JSON, and alphabet prints kPayloadAlphabet. For
 * encode and decode, stdin is read whole and trimmed first.
 */
#include "CliCommand.h"

#include "core/PayloadAlphabet.h"
#include "repositories/data_encode/DataEncodeRepository.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <cstdio>

namespace {

QByteArray readStdin()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

// Compact JSON of any value; QJsonDocument writes only objects and arrays, so a scalar is written
// as a one-element array and the brackets are dropped.
QByteArray compactJson(const QJsonValue &value)
{
    // For the value 5 the wrapped text is [5], and dropping the first and last byte leaves 5.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

int scrambleEncode()
{
    const QByteArray json = readStdin().trimmed();
    // Wrapping the input in brackets tests that it is exactly one JSON value of any kind: 1,2
    // gives two elements and unparsable text an empty array, both refused.
    if (QJsonDocument::fromJson("[" + json + "]").array().size() != 1)
        return cliFail(QStringLiteral("scramble encode: the input is not one JSON value"));
    // The trimmed input text itself is encoded, not a re-serialised form of the parsed value.
    const std::optional<QString> scrambled = DataEncodeRepository().customEncode(QString::fromUtf8(json));
    if (!scrambled)
        return cliFail(QStringLiteral("scramble encode: the payload is too short to scramble (at least 31 bytes)"));
    QTextStream(stdout) << *scrambled << "\n";
    return CliOk;
}

int scrambleDecode()
{
    const QString text = QString::fromUtf8(readStdin()).trimmed();
    const DataEncodeRepository::Decoded decoded = DataEncodeRepository().customDecode(text);
    switch (decoded.status) {
    case DataEncodeRepository::Decoded::Status::NoPayload:
        // Text without a payload is reported only through the exit code, with no message.
        return CliNotFound;
    case DataEncodeRepository::Decoded::Status::Invalid:
        return cliFail(QStringLiteral("scramble decode: the text is not a scrambled payload"));
    case DataEncodeRepository::Decoded::Status::Value:
        break;
    }
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return CliBadArguments;
    out.write(compactJson(decoded.value) + "\n");
    return CliOk;
}

int scramble(const QStringList &args)
{
    const QString action = args.value(0);
    if (args.size() == 1 && action == QLatin1String("encode"))
        return scrambleEncode();
    if (args.size() == 1 && action == QLatin1String("decode"))
        return scrambleDecode();
    if (args.size() == 1 && action == QLatin1String("alphabet")) {
        QTextStream(stdout) << QLatin1String(kPayloadAlphabet.data(), qsizetype(kPayloadAlphabet.size())) << "\n";
        return CliOk;
    }
    return cliFail(QStringLiteral("usage: tavrel-cli scramble encode|decode|alphabet (payload on stdin)"));
}

} // namespace

TAVREL_CLI_COMMAND("scramble", QStringLiteral("encode, decode or show the alphabet of scrambled service payloads"),
                   scramble);
