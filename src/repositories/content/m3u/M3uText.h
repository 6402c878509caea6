#pragma once

#include <QByteArray>

#include <string_view>

// Small readers of playlist text shared by the M3U parsers. They work on views of the playlist's
// bytes and copy nothing.
namespace m3u {

using Bytes = std::string_view;

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The line starting at `from` without its "\n" and one trailing "\r"; `next` is set past it.
inline Bytes lineAt(Bytes piece, size_t from, size_t &next)
{
    size_t end = piece.find('\n', from);
    if (end == Bytes::npos) {
        end = piece.size();
        next = Bytes::npos;
    } else {
        next = end + 1;
    }
    Bytes line = piece.substr(from, end - from);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// First capture of `name="([^"]*)"` in the line; empty when the attribute is not there.
inline Bytes attribute(Bytes line, Bytes prefix)
{
    const size_t at = line.find(prefix);
    if (at == Bytes::npos)
        return {};
    const size_t start = at + prefix.size();
    const size_t end = line.find('"', start);
    if (end == Bytes::npos)
        return {};
    return line.substr(start, end - start);
}

// The whole number at the start of `text` (after spaces), or `fallback`.
inline int leadingNumber(Bytes text, int fallback)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    int value = 0;
    size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]) && digits < 6; ++i, ++digits)
        value = value * 10 + (text[i] - '0');
    return digits == 0 ? fallback : value;
}

inline bool contains(Bytes haystack, Bytes needle)
{
    return haystack.find(needle) != Bytes::npos;
}

inline bool isAttributeNameChar(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
}

// Calls `take(name, value)` for every name="value" of the line, in order.
template <class Take> void eachAttribute(Bytes line, Take take)
{
    size_t from = 0;
    for (;;) {
        const size_t equals = line.find("=\"", from);
        if (equals == Bytes::npos)
            return;
        size_t nameStart = equals;
        while (nameStart > 0 && isAttributeNameChar(line[nameStart - 1]))
            --nameStart;
        const size_t valueStart = equals + 2;
        const size_t valueEnd = line.find('"', valueStart);
        if (valueEnd == Bytes::npos)
            return;
        take(line.substr(nameStart, equals - nameStart), line.substr(valueStart, valueEnd - valueStart));
        from = valueEnd + 1;
    }
}

inline Bytes trimmed(Bytes text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The title after the first comma outside double quotes.
inline Bytes entryTitle(Bytes info)
{
    bool quoted = false;
    for (size_t i = 0; i < info.size(); ++i) {
        if (info[i] == '"')
            quoted = !quoted;
        else if (info[i] == ',' && !quoted)
            return trimmed(info.substr(i + 1));
    }
    return {};
}

inline QByteArray bytesOf(Bytes text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

// The "#EXTM3U" line: the first line, after a byte order mark and blank lines.
inline Bytes headerLine(Bytes text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    while (!text.empty() && (text.front() == '\r' || text.front() == '\n' || text.front() == ' '))
        text.remove_prefix(1);
    if (text.substr(0, 7) != "#EXTM3U")
        return {};
    size_t next = 0;
    return lineAt(text, 0, next);
}

} // namespace m3u
