/*
 * A centred label that reads "<title>: <version>" in title-medium white at alpha 138 of 255, with
 * a 20-pixel bottom margin.
 */
#include "views/widgets/AppVersionWidget.h"

#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"

AppVersionWidget::AppVersionWidget(const QString &title, const QString &version, QWidget *parent)
    : QLabel(title + QStringLiteral(": ") + version, parent)
{
    setFont(AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).font());
    setStyleSheet(QStringLiteral("color: rgba(255,255,255,138);"));
    setContentsMargins(0, 0, 0, 20);
    setAlignment(Qt::AlignCenter);
}
