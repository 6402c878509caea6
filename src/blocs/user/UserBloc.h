#pragma once

#include "blocs/Bloc.h"
#include "blocs/user/UserState.h"

#include <QCoroTask>

// The expiry date of the selected Xtream Codes account.
class UserBloc final : public Bloc<UserState> {
public:
    void updateExpired(const QString &expDate);
    void add(UserExpiredUpdate event);

private:
    QCoro::Task<> onUserExpiredUpdate(UserExpiredUpdate event);
};
