#pragma once

#include <string_view>

// The 62 characters (each lower-case letter, upper-case letter and digit once) that the
// player and the playlist service share for scrambled payloads: filler characters are drawn
// from it and the two trailing markers are positions in it. Changing the order breaks every
// exchange with the service.
inline constexpr std::string_view kPayloadAlphabet = "5Mzu8SaTD6kPtdyn0lxKYmXBZN79bUQR2CjEAL4gVpcs1fqJeoWi3IvOHGrFhw";
static_assert(kPayloadAlphabet.size() == 62);
