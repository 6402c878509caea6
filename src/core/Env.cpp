/*
 * Reads KEY=VALUE text into a hash that value() looks up with a fallback.
 */
#include "core/Env.h"

#include <QFile>

Env Env::parse(const QByteArray &text)
{
    Env env;
    const QList<QByteArray> lines = text.split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf('=');
        // Lines with no "=", or with it first so that the key would be empty, are skipped.
        if (eq <= 0)
            continue;
        const QString key = QString::fromUtf8(line.left(eq)).trimmed();
        QByteArray value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // A key given twice keeps its last value.
        env.m_values.insert(key, QString::fromUtf8(value));
    }
    return env;
}

std::optional<Env> Env::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // An empty file counts as a failure, not as an empty Env.
    if (bytes.isEmpty())
        return std::nullopt;
    return parse(bytes);
}

QString Env::value(const QString &key, const QString &fallback) const
{
    const auto it = m_values.constFind(key);
    return it == m_values.constEnd() ? fallback : it.value();
}
