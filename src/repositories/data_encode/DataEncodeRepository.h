#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// The scrambled form in which payloads travel to and from the playlist service: the Base64 text
// of the JSON with a run of filler characters inserted at position p, followed by two markers
// that give p and the filler length n as positions in the shared alphabet. It hides the payload
// from casual reading; it is not encryption. Stateless and safe to use from any thread.
class DataEncodeRepository final {
public:
    // Smallest and largest insertion point, and the largest filler length.
    static constexpr int minInsertAt = 2;
    static constexpr int maxInsertAt = 43;
    static constexpr int maxFiller = 61;

    struct Decoded {
        enum class Status { Value, NoPayload, Invalid };
        Status status = Status::Invalid;
        QJsonValue value; // the payload when status is Value (null is a valid payload)
    };

    // Scrambles the JSON text with a random p and n. Fails (nullopt) when the Base64 text is too
    // short for every insertion point to leave a non-empty tail (payloads under 31 bytes).
    std::optional<QString> customEncode(const QString &json) const;
    // The same with a chosen insertion point and filler length (random filler characters).
    // Fails when p or n is outside its range or the Base64 text is not longer than p.
    static std::optional<QString> customEncodeWith(const QString &json, int p, int n);

    // Reads a scrambled text back. NoPayload when the text before or after the filler is empty;
    // Invalid for a text too short, a marker outside the alphabet, a body shorter than p + n, or
    // a payload that is not Base64 of UTF-8 JSON. Never throws.
    Decoded customDecode(const QString &scrambled) const;

    // `count` characters drawn uniformly from the alphabet.
    static QString randomString(int count);
};
