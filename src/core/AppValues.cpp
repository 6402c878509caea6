/*
 * Holds the one process-wide AppValues, created on first call.
 */
#include "core/AppValues.h"

AppValues &AppValues::instance()
{
    static AppValues values;
    return values;
}
