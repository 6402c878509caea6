#pragma once

#include <QString>

#include <optional>

// The addresses the playlist form sends and shows. Pure text work, no requests.
namespace PlaylistAddress {

// What is wrong with a typed playlist address, if anything.
enum class Problem { None, Empty, NotHttp, NoHost, Malformed };

struct Checked final {
    QString url; // the address as typed, spaces around it removed
    Problem problem = Problem::None;
};
// Trims the address and accepts only http:// and https:// addresses that name a host.
Checked check(const QString &typed);

// The address of an Xtream Codes account's M3U export: the server (trimmed, without trailing
// "/"), then "/get.php?username=USER&password=PASSWORD", user name and password percent-encoded
// so that "&", "#", "%", "+" and spaces stay part of them.
QString xtreamUrl(const QString &server, const QString &user, const QString &password);

struct XtreamParts final {
    QString server;
    QString user;
    QString password;
};
// The account of an address that xtreamUrl (or a provider) made: ".../get.php?" with username
// and password among its query values, which come back decoded. nullopt for any other address.
std::optional<XtreamParts> xtreamParts(const QString &url);

// The address with the password hidden: the password query value or the password segment of
// ".../playlist/USER/PASSWORD/..." replaced by dots. User name, host and the rest stay.
QString masked(const QString &url);

} // namespace PlaylistAddress
