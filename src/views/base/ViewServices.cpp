/*
 * Holds one process-wide set of hooks, built with fallbacks that return the fallback text, the
 * configured default lock code, the pattern hh:mm a and the system time; reset rebuilds them.
 */
#include "views/base/ViewServices.h"

#include "core/AppValues.h"

namespace {
ViewServices makeDefaults()
{
    ViewServices s;
    s.text = [](const QString &, const QString &fallback) { return fallback; };
    s.lockCode = [] { return AppValues::instance().defaultLockCode; };
    s.timeFormat = [] { return QStringLiteral("hh:mm a"); };
    s.now = [] { return QDateTime::currentDateTime(); };
    return s;
}
} // namespace

ViewServices &ViewServices::instance()
{
    static ViewServices services = makeDefaults();
    return services;
}

void ViewServices::reset()
{
    instance() = makeDefaults();
}
