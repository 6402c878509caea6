#pragma once

#include <QHash>
#include <QString>
#include <optional>

// The environment file packaged with the program: one "KEY=VALUE" setting per line.
class Env final {
public:
    // Parses the text of an environment file. Blank lines and lines starting with "#" are
    // skipped; a value may be wrapped in single or double quotes.
    static Env parse(const QByteArray &text);

    // Reads the file at a resource or file path. Fails (nullopt) when the file is missing or
    // holds no bytes at all.
    static std::optional<Env> load(const QString &path);

    bool contains(const QString &key) const { return m_values.contains(key); }
    // The value of the key, or `fallback` when the key is absent.
    QString value(const QString &key, const QString &fallback) const;

    // The value converted to text the way an absent key becomes the text "null".
    QString valueOrNull(const QString &key) const { return value(key, QStringLiteral("null")); }

private:
    QHash<QString, QString> m_values;
};
