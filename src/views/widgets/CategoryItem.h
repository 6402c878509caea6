#pragma once

#include "blocs/content/ContentState.h"
#include "models/CategoryModel.h"
#include "models/ContentsType.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>

class PinGuard;
class QPainter;
class QRect;
class QWidget;

// One category as a list row or a grid tile. Big category lists paint it through
// CategoryItemDelegate; this class holds what both need: the shown title, the item count, the look
// and the rule for choosing it.
class CategoryItem final {
public:
    struct Look {
        bool focused = false;
        bool selected = false;
        bool hovered = false;
        bool gridMode = false;
        QColor focusBorder = QColor::fromRgba(0xFF4CAF50);
    };

    // The title shown: the pseudo-categories have translated titles, the others their own.
    static QString title(const CategoryModel &category);
    // How many items of the kind the category stands for in the state.
    static int count(const ContentState &state, ContentsType kind, const CategoryModel &category);
    // The lower-case word after the count in grid tiles ("channels", "movies", "series").
    static QString kindWord(ContentsType kind);

    // Height of a list row (hovered rows grow) and of a grid tile.
    static int listRowHeight(bool hovered) { return hovered ? 60 : 55; }
    static constexpr int kGridTileHeight = 80;

    static void paint(QPainter &painter, const QRect &rect, const QString &title, const QString &countText,
                      const Look &look);

    // Runs the action, after the parental PIN when the category's title is adult.
    static void choose(QWidget *context, std::shared_ptr<PinGuard> guard, const CategoryModel &category,
                       std::function<void()> action);
};
