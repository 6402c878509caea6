#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>

// A text kept as UTF-8, for the long record fields that are read only now and then (picture and
// stream addresses). It takes half the room of a QString, and one cut from a larger buffer (the
// text of a playlist) shares that buffer's storage instead of owning a copy. The QString is
// built when asked for.
class Utf8Text final {
public:
    Utf8Text() = default;
    // Implicit, so records can still be built from QString values.
    Utf8Text(const QString &text) : m_utf8(text.toUtf8()) {}
    Utf8Text(QLatin1StringView text) : m_utf8(text.data(), text.size()) {}

    static Utf8Text fromUtf8(QByteArray utf8)
    {
        Utf8Text text;
        text.m_utf8 = std::move(utf8);
        return text;
    }
    // The bytes [offset, offset + size) of `buffer`, sharing its storage; a copy when the buffer
    // has no storage of its own (raw data).
    static Utf8Text slice(const QByteArray &buffer, qsizetype offset, qsizetype size);

    QString toString() const { return QString::fromUtf8(m_utf8); }
    // The bytes; a slice is not '\0'-terminated, so read them with their size.
    QByteArrayView utf8() const { return m_utf8; }
    bool isEmpty() const { return m_utf8.isEmpty(); }
    bool contains(QByteArrayView part) const { return m_utf8.contains(part); }
    bool contains(QLatin1StringView part) const { return m_utf8.contains(QByteArrayView(part.data(), part.size())); }

    friend bool operator==(const Utf8Text &a, const Utf8Text &b) { return a.m_utf8 == b.m_utf8; }
    // Compared as they are, without building a QString.
    friend bool operator==(const Utf8Text &a, const QString &b)
    {
        return QAnyStringView::equal(QUtf8StringView(a.m_utf8), QStringView(b));
    }
    friend bool operator==(const Utf8Text &a, const char *b) { return a.m_utf8 == QByteArrayView(b); }

private:
    QByteArray m_utf8;
};
