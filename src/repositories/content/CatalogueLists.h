#pragma once

#include "models/CatalogueLists.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

// The titles of the three pseudo-categories put in front of a non-empty category list. They are
// looked up in the interface language by the caller, on the UI thread, when a list is built.
struct PseudoCategoryTitles final {
    QString first; // "continue-watching" for movies, "recent" for series and channels
    QString all;
    QString favorites;
};

// Puts "continue-watching" (movies) or "recent" (other kinds), "all" and "favorites" in front.
void prependPseudoCategories(CategoryList &list, bool movies, const PseudoCategoryTitles &titles);

// The favourite and watched marks of one kind, as sets for quick lookup.
struct ViewingMarks final {
    QSet<QString> favorites;
    QSet<QString> watched;

    static ViewingMarks fromLists(const QStringList &favorites, const QStringList &watched);
};
