#pragma once

#include "models/ContentsType.h"
#include "views/setting/SettingMultiChoiceWidget.h"

#include <memory>

class ContentBloc;

// Takes chosen items of one kind out of the viewing history of the selected playlist: the
// watched channels, movies or series of the loaded catalogue, in catalogue order.
class SettingClearWidget final : public SettingMultiChoiceWidget {
    Q_OBJECT
public:
    SettingClearWidget(ContentsType kind, std::shared_ptr<ContentBloc> content, QWidget *parent = nullptr);

protected:
    void apply(const QStringList &chosen) override;

private:
    ContentsType m_kind;
    std::shared_ptr<ContentBloc> m_content;
};
