/*
 * Holds the interface translations in one static table created on first use. Each replace swaps
 * the whole table, and value reads from it.
 */
#include "repositories/util/LanguageStrings.h"

QHash<QString, QString> &LanguageStrings::table()
{
    static QHash<QString, QString> words;
    return words;
}

void LanguageStrings::replace(QHash<QString, QString> words)
{
    table() = std::move(words);
}

void LanguageStrings::replace(const QJsonObject &words)
{
    // Values that are not strings are dropped, so value returns empty for their keys.
    QHash<QString, QString> texts;
    texts.reserve(words.size());
    for (auto it = words.begin(); it != words.end(); ++it) {
        if (it.value().isString())
            texts.insert(it.key(), it.value().toString());
    }
    replace(std::move(texts));
}

QString LanguageStrings::value(const QString &key)
{
    return table().value(key);
}

qsizetype LanguageStrings::size()
{
    return table().size();
}
