#include "blocs/user/UserBloc.h"

#include <QCoroTimer>

#include <chrono>

void UserBloc::updateExpired(const QString &expDate) { add(UserExpiredUpdate{expDate}); }

void UserBloc::add(UserExpiredUpdate event)
{
    post([this, event] { onUserExpiredUpdate(event); });
}

QCoro::Task<> UserBloc::onUserExpiredUpdate(UserExpiredUpdate event)
{
    const auto guard = alive();
    // Two steps, so listeners see a change even when the same expiry arrives again.
    emitState(UserState{UserProcessStatus::EXPIRE_UPDATE, state().expireAt});
    co_await QCoro::sleepFor(std::chrono::milliseconds(50));
    if (!guard)
        co_return;
    emitState(UserState{UserProcessStatus::EXPIRE_UPDATED, event.expDate});
}
