#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

// The translated texts of the interface language: one process-wide table from translation key to
// text, empty until a language is chosen and then replaced as a whole. Used on the UI thread.
class LanguageStrings final {
public:
    static void replace(QHash<QString, QString> words);
    // The "words" object of a language; entries whose value is not a text are left out.
    static void replace(const QJsonObject &words);

    // The text of the key; empty when absent.
    static QString value(const QString &key);
    static qsizetype size();

private:
    static QHash<QString, QString> &table();
};
