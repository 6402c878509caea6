#pragma once

#include "models/Utf8Text.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>

// Records are built from JSON that comes from two readers: QJsonDocument for small answers and
// simdjson for the large catalogue answers. Both are read through JsonRecord so that one set of
// field rules serves both and gives identical records.

// Raised by a record factory when a field holds a JSON type its rule does not accept. Builders
// of lists catch it and drop the whole list.
class RecordFormatError final : public std::runtime_error {
public:
    explicit RecordFormatError(std::string_view key);
};

// Hands out one shared copy of each distinct text, so values that repeat across thousands of
// records (category ids, extensions, ratings) are stored once. One pool per list being built;
// not thread-safe.
class TextPool final {
public:
    QString intern(std::string_view utf8);
    QString intern(const QString &text);
    qsizetype size() const { return qsizetype(m_texts.size()); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_texts;
};

enum class JsonKind : std::uint8_t { Missing, Null, String, Integer, Double, Bool, Object, Array };

// One value of either reader. Cheap to copy; valid while the document it came from lives.
class JsonValue final {
public:
    JsonValue() = default;
    explicit JsonValue(const QJsonValue &value);
    explicit JsonValue(simdjson::dom::element element);

    JsonKind kind() const { return m_kind; }
    bool isMissingOrNull() const { return m_kind == JsonKind::Missing || m_kind == JsonKind::Null; }

    // The text of a String value (empty for other kinds).
    QString string(TextPool *pool = nullptr) const;
    // The same as UTF-8.
    Utf8Text utf8() const;
    qint64 integer() const { return m_integer; }
    double number() const { return m_kind == JsonKind::Integer ? double(m_integer) : m_double; }
    bool boolean() const { return m_bool; }

    // The value written as text whatever its type: strings unchanged, numbers in decimal, true /
    // false, null and a missing value as "null", objects and arrays as compact JSON.
    QString toText(TextPool *pool = nullptr) const;

private:
    void appendJson(std::string &out) const;
    template <class F> void forEachMember(F &&f) const;
    template <class F> void forEachElement(F &&f) const;

    JsonKind m_kind = JsonKind::Missing;
    bool m_bool = false;
    qint64 m_integer = 0;
    double m_double = 0.0;
    std::variant<std::monostate, QJsonValue, simdjson::dom::element> m_source;
};

// A JSON object of either reader, answering for a key with the field rules the records use.
// Every rule that can reject a value throws RecordFormatError.
class JsonRecord final {
public:
    explicit JsonRecord(const QJsonObject &object, TextPool *pool = nullptr) : m_source(&object), m_pool(pool) {}
    // Walks the object once and keeps its keys beside their values, so that each field read
    // afterwards compares against a short table instead of walking the object again.
    explicit JsonRecord(simdjson::dom::object object, TextPool *pool = nullptr);
    JsonRecord(const JsonRecord &other);
    JsonRecord &operator=(const JsonRecord &) = delete;

    // The value under the key. With duplicate keys the last one counts, as with QJsonObject.
    JsonValue value(std::string_view key) const;

    // The value as text; missing and null give "null".
    QString toText(std::string_view key) const;
    // The value as text, or `fallback` when missing or null.
    QString toTextOr(std::string_view key, const QString &fallback, bool pooled = false) const;
    // A JSON string, or `fallback` when missing or null; any other type is rejected.
    QString textOr(std::string_view key, const QString &fallback, bool pooled = false) const;
    // The same kept as UTF-8 (empty when missing or null), without a detour through UTF-16.
    Utf8Text utf8TextOr(std::string_view key) const;
    // A JSON string; anything else (missing and null included) is rejected.
    QString requiredText(std::string_view key) const;
    // Rejects anything but a string, null or a missing key.
    void checkTextOrAbsent(std::string_view key) const;
    // The value as text, "Unknown" when missing, null or empty.
    QString title(std::string_view key) const;
    // A JSON bool, or `fallback` when missing or null; any other type is rejected.
    bool boolOr(std::string_view key, bool fallback) const;
    // A JSON number, or `fallback` when missing or null; any other type is rejected.
    double numberOr(std::string_view key, double fallback) const;
    // True only for the JSON number 1.
    bool isNumberOne(std::string_view key) const;

    TextPool *pool() const { return m_pool; }

private:
    struct Field {
        std::string_view key;
        simdjson::dom::element value;
    };
    static_assert(std::is_trivially_copyable_v<Field> && std::is_trivially_destructible_v<Field>);
    // Provider objects have 10 to 20 fields; larger ones are searched on the object itself.
    static constexpr int MaxIndexedFields = 32;

    const Field *fields() const { return std::launder(reinterpret_cast<const Field *>(m_fieldStorage)); }

    std::variant<const QJsonObject *, simdjson::dom::object> m_source;
    TextPool *m_pool = nullptr;
    int m_fieldCount = -1; // -1: no table (Qt object, or too many fields)
    // Raw storage, so building a record does not first clear the whole table.
    alignas(Field) std::byte m_fieldStorage[sizeof(Field) * MaxIndexedFields];
};
