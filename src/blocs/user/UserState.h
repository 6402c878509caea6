#pragma once

#include <QString>

enum class UserProcessStatus { INIT, EXPIRE_UPDATE, EXPIRE_UPDATED };

// Expiry of the selected Xtream Codes account: seconds since 1970-01-01 UTC as text, exactly as
// the server sent it; empty when none is known.
struct UserState final {
    UserProcessStatus status = UserProcessStatus::INIT;
    QString expireAt;

    friend bool operator==(const UserState &, const UserState &) = default;
};

struct UserExpiredUpdate final {
    QString expDate;
};
