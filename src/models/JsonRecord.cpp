/*
 * Reads values from QJsonDocument and simdjson into one JsonValue form and applies the record
 * field rules to both. Each JsonValue constructor classifies its value as a JsonKind, folding
 * whole numbers into Integer so that both readers give the same kind. string, utf8 and toText read
 * the text from whichever source the value holds, and toText writes objects and arrays as compact
 * JSON with sorted keys. JsonRecord::value finds a key on a QJsonObject, in the prebuilt table of
 * at most 32 simdjson fields, or by walking the simdjson object. Each rule then accepts, falls
 * back or throws RecordFormatError.
 */
#include "models/JsonRecord.h"

#include <QJsonArray>

#include <cmath>
#include <cstring>
#include <map>

namespace {

// QJsonDocument keeps a whole number written as 1.0 or 1e2 as an integer; simdjson keeps it as a
// double. Folding integral doubles into integers here makes both readers agree.
bool integralInRange(double d)
{
    // The bounds are the qint64 range as doubles: -2^63 is included and 2^63 is not, so the later
    // cast stays defined. 1e2 gives true, while 1.5 and 1e19 give false.
    return std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0;
}

void appendNumber(std::string &out, JsonKind kind, qint64 integer, double d)
{
    // A Double is written in the shortest form that reads back to the same value: 0.1 gives "0.1",
    // not "0.10000000000000001".
    if (kind == JsonKind::Integer)
        out += std::to_string(integer);
    else
        out += QString::number(d, 'g', QLocale::FloatingPointShortest).toStdString();
}

void appendQuoted(std::string &out, std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

} // namespace

RecordFormatError::RecordFormatError(std::string_view key)
    : std::runtime_error("unexpected JSON type for '" + std::string(key) + "'")
{
}

QString TextPool::intern(std::string_view utf8)
{
    // The transparent Hash and equal_to<> let a string_view be looked up without building a
    // std::string. Only a miss allocates the key and converts to UTF-16.
    const auto it = m_texts.find(utf8);
    if (it != m_texts.end())
        return it->second;
    QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    m_texts.emplace(std::string(utf8), text);
    return text;
}

QString TextPool::intern(const QString &text)
{
    // The key is the UTF-8 form, so the same text interned from a QString or from simdjson bytes
    // shares one entry. On a miss the given QString itself is stored.
    const QByteArray utf8 = text.toUtf8();
    const std::string_view key(utf8.constData(), size_t(utf8.size()));
    const auto it = m_texts.find(key);
    if (it != m_texts.end())
        return it->second;
    m_texts.emplace(std::string(key), text);
    return text;
}

JsonValue::JsonValue(const QJsonValue &value) : m_source(value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
        // QJsonObject::value returns Undefined for an absent key, which is how a missing field
        // becomes Missing.
        m_kind = JsonKind::Missing;
        break;
    case QJsonValue::Null:
        m_kind = JsonKind::Null;
        break;
    case QJsonValue::Bool:
        m_kind = JsonKind::Bool;
        m_bool = value.toBool();
        break;
    case QJsonValue::Double: {
        // toInteger answers only for whole numbers that fit; two defaults tell "0" from "not whole".
        const qint64 whole = value.toInteger(0);
        // Examples: 5.0 gives 5 and is Integer. For 0, both calls give 0, so it is Integer 0. For
        // 2.5 they give 0 and 1, so it is Double.
        if (whole != 0 || value.toInteger(1) == 0) {
            m_kind = JsonKind::Integer;
            m_integer = whole;
        } else {
            m_kind = JsonKind::Double;
            m_double = value.toDouble();
        }
        break;
    }
    case QJsonValue::String:
        m_kind = JsonKind::String;
        break;
    case QJsonValue::Array:
        m_kind = JsonKind::Array;
        break;
    case QJsonValue::Object:
        m_kind = JsonKind::Object;
        break;
    }
}

JsonValue::JsonValue(simdjson::dom::element element) : m_source(element)
{
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::NULL_VALUE:
        m_kind = JsonKind::Null;
        break;
    case element_type::BOOL:
        m_kind = JsonKind::Bool;
        // value_unsafe is only used after the switch has matched the element's type, so the getter
        // cannot fail here.
        m_bool = element.get_bool().value_unsafe();
        break;
    case element_type::INT64:
        m_kind = JsonKind::Integer;
        m_integer = element.get_int64().value_unsafe();
        break;
    case element_type::UINT64:
        // Only values above the signed range arrive here; QJsonDocument holds them as doubles.
        m_kind = JsonKind::Double;
        // Beyond 2^53 the conversion rounds to the nearest double, as the Qt reader does.
        m_double = double(element.get_uint64().value_unsafe());
        break;
    case element_type::DOUBLE: {
        const double d = element.get_double().value_unsafe();
        if (integralInRange(d)) {
            m_kind = JsonKind::Integer;
            m_integer = qint64(d);
        } else {
            m_kind = JsonKind::Double;
            m_double = d;
        }
        break;
    }
    case element_type::STRING:
        m_kind = JsonKind::String;
        break;
    case element_type::ARRAY:
        m_kind = JsonKind::Array;
        break;
    case element_type::OBJECT:
        m_kind = JsonKind::Object;
        break;
    }
}

QString JsonValue::string(TextPool *pool) const
{
    if (m_kind != JsonKind::String)
        return QString();
    if (const auto *qt = std::get_if<QJsonValue>(&m_source)) {
        const QString text = qt->toString();
        return pool ? pool->intern(text) : text;
    }
    std::string_view utf8;
    // An element that is not a string leaves the text empty.
    if (std::get<simdjson::dom::element>(m_source).get(utf8) != simdjson::SUCCESS)
        return QString();
    return pool ? pool->intern(utf8) : QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

Utf8Text JsonValue::utf8() const
{
    if (m_kind != JsonKind::String)
        return {};
    if (const auto *qt = std::get_if<QJsonValue>(&m_source))
        return Utf8Text(qt->toString());
    std::string_view utf8;
    if (std::get<simdjson::dom::element>(m_source).get(utf8) != simdjson::SUCCESS)
        return {};
    // The simdjson bytes are copied into a QByteArray. The Qt source has no UTF-8 form, so it goes
    // through its QString instead.
    return Utf8Text::fromUtf8(QByteArray(utf8.data(), qsizetype(utf8.size())));
}

QString JsonValue::toText(TextPool *pool) const
{
    switch (m_kind) {
    case JsonKind::Missing:
    case JsonKind::Null:
        return QStringLiteral("null");
    case JsonKind::String:
        return string(pool);
    case JsonKind::Bool:
        return m_bool ? QStringLiteral("true") : QStringLiteral("false");
    case JsonKind::Integer:
        // An Integer is pooled through its decimal text, so 42 and "42" share one entry. A Double
        // is never pooled.
        return pool ? pool->intern(std::to_string(m_integer)) : QString::number(m_integer);
    case JsonKind::Double:
        return QString::number(m_double, 'g', QLocale::FloatingPointShortest);
    case JsonKind::Object:
    case JsonKind::Array:
        break;
    }
    // Only Object and Array get here. They are serialised by appendJson, so [1,"a"] gives the text
    // [1,"a"].
    std::string json;
    appendJson(json);
    return QString::fromUtf8(json.data(), qsizetype(json.size()));
}

template <class F> void JsonValue::forEachMember(F &&f) const
{
    // Members in key order with one value per key (the last), which is how QJsonObject holds them.
    std::map<QString, JsonValue> members;
    if (const auto *qt = std::get_if<QJsonValue>(&m_source)) {
        const QJsonObject object = qt->toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            members.insert_or_assign(it.key(), JsonValue(it.value()));
    } else {
        simdjson::dom::object object;
        // For an element that is not an object, no member is visited, so appendJson writes {}.
        if (std::get<simdjson::dom::element>(m_source).get(object) != simdjson::SUCCESS)
            return;
        for (const auto field : object)
            members.insert_or_assign(QString::fromUtf8(field.key.data(), qsizetype(field.key.size())),
                                     JsonValue(field.value));
    }
    for (const auto &[key, value] : members)
        f(key, value);
}

template <class F> void JsonValue::forEachElement(F &&f) const
{
    if (const auto *qt = std::get_if<QJsonValue>(&m_source)) {
        for (const QJsonValue &element : qt->toArray())
            f(JsonValue(element));
    } else {
        simdjson::dom::array array;
        if (std::get<simdjson::dom::element>(m_source).get(array) != simdjson::SUCCESS)
            return;
        for (const auto element : array)
            f(JsonValue(element));
    }
}

void JsonValue::appendJson(std::string &out) const
{
    switch (m_kind) {
    case JsonKind::Missing:
    case JsonKind::Null:
        out += "null";
        return;
    case JsonKind::Bool:
        out += m_bool ? "true" : "false";
        return;
    case JsonKind::Integer:
    case JsonKind::Double:
        appendNumber(out, m_kind, m_integer, m_double);
        return;
    case JsonKind::String:
        // Read without a pool, then converted back to UTF-8 bytes for escaping.
        appendQuoted(out, string().toStdString());
        return;
    case JsonKind::Object: {
        out += '{';
        bool first = true;
        forEachMember([&](const QString &key, const JsonValue &value) {
            if (!first)
                out += ',';
            first = false;
            appendQuoted(out, key.toStdString());
            out += ':';
            value.appendJson(out);
        });
        out += '}';
        return;
    }
    case JsonKind::Array: {
        out += '[';
        bool first = true;
        forEachElement([&](const JsonValue &value) {
            if (!first)
                out += ',';
            first = false;
            value.appendJson(out);
        });
        out += ']';
        return;
    }
    }
}

JsonRecord::JsonRecord(simdjson::dom::object object, TextPool *pool) : m_source(object), m_pool(pool)
{
    // Entries are built with placement new into the raw storage, so only the slots actually used
    // are written.
    auto *table = reinterpret_cast<Field *>(m_fieldStorage);
    int count = 0;
    for (const auto field : object) {
        if (count == MaxIndexedFields)
            return; // m_fieldCount stays -1: lookups walk the object
        new (table + count) Field{field.key, field.value};
        ++count;
    }
    m_fieldCount = count;
}

JsonRecord::JsonRecord(const JsonRecord &other)
    : m_source(other.m_source), m_pool(other.m_pool), m_fieldCount(other.m_fieldCount)
{
    // Only the filled entries are copied; memcpy is allowed because Field is trivially copyable,
    // as the header's static_assert checks.
    if (m_fieldCount > 0)
        std::memcpy(m_fieldStorage, other.m_fieldStorage, sizeof(Field) * size_t(m_fieldCount));
}

JsonValue JsonRecord::value(std::string_view key) const
{
    if (const auto *qt = std::get_if<const QJsonObject *>(&m_source))
        return JsonValue((*qt)->value(QLatin1StringView(key.data(), qsizetype(key.size()))));
    if (m_fieldCount >= 0) {
        // From the end, so that with duplicate keys the last one counts.
        const Field *table = fields();
        // For {"a":1,"a":2} the table is [a:1, a:2], and scanning backwards returns 2.
        for (int i = m_fieldCount - 1; i >= 0; --i) {
            const std::string_view candidate = table[i].key;
            if (candidate.size() == key.size() && std::memcmp(candidate.data(), key.data(), key.size()) == 0)
                return JsonValue(table[i].value);
        }
        // An absent key gives a default JsonValue, whose kind is Missing.
        return JsonValue();
    }
    JsonValue found;
    // Without a table the whole object is walked, keeping the last match.
    for (const auto field : std::get<simdjson::dom::object>(m_source)) {
        if (field.key == key)
            found = JsonValue(field.value);
    }
    return found;
}

QString JsonRecord::toText(std::string_view key) const
{
    return value(key).toText();
}

QString JsonRecord::toTextOr(std::string_view key, const QString &fallback, bool pooled) const
{
    const JsonValue v = value(key);
    // Unlike textOr, any type is accepted: 5 gives "5". Only missing and null take the fallback.
    return v.isMissingOrNull() ? fallback : v.toText(pooled ? m_pool : nullptr);
}

QString JsonRecord::textOr(std::string_view key, const QString &fallback, bool pooled) const
{
    const JsonValue v = value(key);
    if (v.isMissingOrNull())
        return fallback;
    // Here a number is rejected: for 5 this throws instead of giving "5".
    if (v.kind() != JsonKind::String)
        throw RecordFormatError(key);
    return v.string(pooled ? m_pool : nullptr);
}

Utf8Text JsonRecord::utf8TextOr(std::string_view key) const
{
    const JsonValue v = value(key);
    if (v.isMissingOrNull())
        return {};
    if (v.kind() != JsonKind::String)
        throw RecordFormatError(key);
    return v.utf8();
}

QString JsonRecord::requiredText(std::string_view key) const
{
    const JsonValue v = value(key);
    if (v.kind() != JsonKind::String)
        throw RecordFormatError(key);
    // Missing and null also fail the kind check above and throw.
    return v.string();
}

void JsonRecord::checkTextOrAbsent(std::string_view key) const
{
    const JsonValue v = value(key);
    if (!v.isMissingOrNull() && v.kind() != JsonKind::String)
        throw RecordFormatError(key);
}

QString JsonRecord::title(std::string_view key) const
{
    const JsonValue v = value(key);
    if (v.isMissingOrNull())
        return QStringLiteral("Unknown");
    // Any type is accepted (7 gives "7"). An empty string is replaced like a missing key.
    QString text = v.toText();
    return text.isEmpty() ? QStringLiteral("Unknown") : text;
}

bool JsonRecord::boolOr(std::string_view key, bool fallback) const
{
    const JsonValue v = value(key);
    if (v.isMissingOrNull())
        return fallback;
    // The string "true" and the number 1 both throw; only a JSON bool is accepted.
    if (v.kind() != JsonKind::Bool)
        throw RecordFormatError(key);
    return v.boolean();
}

double JsonRecord::numberOr(std::string_view key, double fallback) const
{
    const JsonValue v = value(key);
    if (v.isMissingOrNull())
        return fallback;
    if (v.kind() != JsonKind::Integer && v.kind() != JsonKind::Double)
        throw RecordFormatError(key);
    // An Integer comes back as the same double: 3 gives 3.0.
    return v.number();
}

bool JsonRecord::isNumberOne(std::string_view key) const
{
    const JsonValue v = value(key);
    // 1 and 1.0 from either reader are both Integer 1 and give true. The string "1", a missing key
    // and null give false without throwing.
    return v.kind() == JsonKind::Integer && v.integer() == 1;
}
