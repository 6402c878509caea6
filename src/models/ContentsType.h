/*
 * Maps each ContentsType to the lower-case word used as its key and back. Lookup by name tries
 * each of the eight words in turn and compares exactly.
 */
#pragma once

#include <QString>

#include <optional>

// The kind of an item. The store and the caches use the lower-case words as keys.
enum class ContentsType { movie, episod, series, channel, program, none, m3u, file };

inline QString contentsTypeName(ContentsType type)
{
    switch (type) {
    case ContentsType::movie:
        return QStringLiteral("movie");
    case ContentsType::episod:
        return QStringLiteral("episod");
    case ContentsType::series:
        return QStringLiteral("series");
    case ContentsType::channel:
        return QStringLiteral("channel");
    case ContentsType::program:
        return QStringLiteral("program");
    case ContentsType::none:
        return QStringLiteral("none");
    case ContentsType::m3u:
        return QStringLiteral("m3u");
    case ContentsType::file:
        return QStringLiteral("file");
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; it is
    // named "none".
    return QStringLiteral("none");
}

inline std::optional<ContentsType> contentsTypeFromName(const QString &name)
{
    for (const ContentsType type :
         {ContentsType::movie, ContentsType::episod, ContentsType::series, ContentsType::channel, ContentsType::program,
          ContentsType::none, ContentsType::m3u, ContentsType::file}) {
        // The comparison is case-sensitive: "Movie" gives nullopt. "none" gives ContentsType::none
        // rather than nullopt.
        if (contentsTypeName(type) == name)
            return type;
    }
    return std::nullopt;
}
