#pragma once

#include <QString>

// The base URL of the cast portraits and posters: the configured image host followed by the
// fixed size folder.
QString tmdbImageBase();
