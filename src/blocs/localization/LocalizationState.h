/*
 * The language-selection state that LocalizationBloc publishes, and the event that asks for a new
 * language code.
 */
#pragma once

#include <QString>

enum class LocalizationProcessStatus { INIT, SELECT, SELECTED };

// The interface language chosen in the settings.
struct LocalizationState final {
    LocalizationProcessStatus status = LocalizationProcessStatus::INIT;
    QString selectedCode;

    friend bool operator==(const LocalizationState &, const LocalizationState &) = default;
};

struct SelectLanguage final {
    QString code;
};
