#pragma once

#include "models/ContentsType.h"
#include "store/Settings.h"
#include "views/setting/SettingMultiChoiceWidget.h"

#include <memory>

class ContentBloc;

// The categories of one kind (live, movies or series) that the catalogue screens leave out,
// kept per playlist. The built-in categories ("all", "recent", "continue-watching",
// "favorites") are never offered, so they can never be hidden.
class LockCategoryListWidget final : public SettingMultiChoiceWidget {
    Q_OBJECT
public:
    LockCategoryListWidget(ContentsType kind, const std::shared_ptr<ContentBloc> &content,
                           std::shared_ptr<Settings> settings, QWidget *parent = nullptr);
    // The hidden-category list the kind's catalogue reads.
    static Settings::Catalogue catalogueOf(ContentsType kind);

protected:
    void apply(const QStringList &chosen) override;

private:
    ContentsType m_kind;
    std::shared_ptr<Settings> m_settings;
};
