// "PM_National" of the user profile: where the file holds no value for one of its keys,
// the value comes from the host locale.
#pragma once
#include <string_view>
#include <vector>

#include "prf/profile_data.h"

namespace os2::prf {

inline constexpr std::string_view kNationalApp = "PM_National";

// The values the host locale gives the keys of "PM_National", each a text with its NUL,
// in a fixed order.
std::vector<ProfileKey> NationalDefaults();

}  // namespace os2::prf
