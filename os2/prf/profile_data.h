// The content of one profile: applications, each with its keys and their values, all
// kept in the order in which they were first stored. Names are any bytes but NUL and
// never empty; a value is any bytes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace os2::prf {

struct ProfileKey {
  std::string name;
  std::string value;
  bool operator==(const ProfileKey&) const = default;
};

struct ProfileApp {
  std::string name;
  std::vector<ProfileKey> keys;  // never empty while the application is stored
  bool operator==(const ProfileApp&) const = default;
};

// Whether a text can serve as an application or key name.
bool IsProfileName(std::string_view name);

class ProfileData {
 public:
  const ProfileApp* FindApp(std::string_view app) const;
  const std::string* Find(std::string_view app, std::string_view key) const;

  // Each answers whether the content changed. An application goes when its last key goes.
  bool Set(std::string_view app, std::string_view key, std::string_view value);
  bool EraseKey(std::string_view app, std::string_view key);
  bool EraseApp(std::string_view app);

  const std::vector<ProfileApp>& Apps() const { return apps_; }
  bool Empty() const { return apps_.empty(); }
  bool operator==(const ProfileData&) const = default;

 private:
  std::vector<ProfileApp> apps_;
};

}  // namespace os2::prf
