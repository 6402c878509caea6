/*
 * Turns a language code into a queued event; on the bloc's own turn it stores the code, sets it in
 * the shared AppValues and swaps in that language's words from the language list kept in the
 * settings as JSON text.
 */
#include "blocs/localization/LocalizationBloc.h"

#include "core/AppValues.h"
#include "repositories/util/LanguageStrings.h"
#include "store/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

LocalizationBloc::LocalizationBloc(std::shared_ptr<Settings> settings) : m_settings(std::move(settings))
{
}

void LocalizationBloc::selectLanguage(const QString &code)
{
    add(SelectLanguage{code});
}

void LocalizationBloc::add(SelectLanguage event)
{
    post([this, event] { onSelectLanguage(event); });
}

void LocalizationBloc::onSelectLanguage(const SelectLanguage &event)
{
    AppValues &values = AppValues::instance();
    // Choosing the language already in use emits nothing, not even SELECT.
    if (event.code == values.languageCode)
        return;
    // SELECT still carries the previous selectedCode; only SELECTED carries the new one.
    emitState(LocalizationState{LocalizationProcessStatus::SELECT, state().selectedCode});

    const QJsonArray languages = QJsonDocument::fromJson(m_settings->languagesJson().toUtf8()).array();
    m_settings->setLanguageCode(event.code);
    values.languageCode = event.code;

    // Codes are matched exactly. Without a match the stored code is already the new one while the
    // texts stay those of the old language, and no SELECTED follows.
    for (const QJsonValue &language : languages) {
        const QJsonObject object = language.toObject();
        if (object.value(QLatin1String("code")) != QJsonValue(event.code))
            continue;
        const QJsonValue words = object.value(QLatin1String("words"));
        // A matching entry without a words object ends the search with the code already stored but
        // no texts replaced.
        if (!words.isObject())
            return;
        LanguageStrings::replace(words.toObject());
        emitState(LocalizationState{LocalizationProcessStatus::SELECTED, event.code});
        return;
    }
}
