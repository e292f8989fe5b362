// The text form of a profile file (described at the top of profile_reader.cpp).
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "prf/profile_data.h"

namespace os2::prf {

// The first line of every profile file.
inline constexpr std::string_view kProfileHeader = "# OS/2 profile, text form 1";

// Larger files are refused, and no write makes a file larger.
inline constexpr std::size_t kMaxProfileFileSize = std::size_t(256) << 20;

// Why a text is not a profile: the line (1-based) and what is wrong with it.
struct ProfileTextError {
  std::size_t line = 0;
  std::string reason;
};

// The profile a text holds, or nothing (with the reason in *error) when the text breaks
// any rule of the form. An empty text is an empty profile.
std::optional<ProfileData> ReadProfileText(std::string_view text,
                                           ProfileTextError* error = nullptr);

// The text form of a profile; reading it back gives the same profile.
std::string WriteProfileText(const ProfileData& data);

}  // namespace os2::prf
