#pragma once

#include "repositories/util/UtilRepository.h"

#include <QString>

// A text of the current language by its key, or the English words when the language lacks it.
inline QString uiText(const char *key, const char *fallback)
{
    return UtilRepository::getText(QLatin1String(key), QLatin1String(fallback));
}
