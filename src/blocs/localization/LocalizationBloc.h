#pragma once

#include "blocs/Bloc.h"
#include "blocs/localization/LocalizationState.h"

#include <memory>

class Settings;

// Switches the interface language: stores the code, makes it the language in use and replaces
// the translated texts with that language's words from the stored language list.
class LocalizationBloc final : public Bloc<LocalizationState> {
public:
    explicit LocalizationBloc(std::shared_ptr<Settings> settings);

    void selectLanguage(const QString &code);
    void add(SelectLanguage event);

private:
    void onSelectLanguage(const SelectLanguage &event);

    std::shared_ptr<Settings> m_settings;
};
