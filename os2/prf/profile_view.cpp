/*
 * Answers reads for a handle from an ordered list of sources, each a profile file with optional
 * values from the locale or the host's print queues. Of builds the list; Value stops at the first
 * source that has the key, while Apps and Keys merge the names of all sources. Each file is locked
 * only for its own Read, so a merged answer is not one snapshot across files. Writes bypass the
 * list and go to the single file that WriteTarget picks.
 */
#include "prf/profile_view.h"

#include <algorithm>

#include "os2/prf.h"
#include "prf/host_spooler.h"
#include "prf/national.h"
#include "prf/profile_registry.h"

namespace os2::prf {

namespace {

void AddName(std::vector<std::string>& names, std::string_view name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
}

}  // namespace

ProfileView ProfileView::Of(HINI hini) {
  ProfileRegistry& registry = ProfileRegistry::Instance();
  ProfileView view;
  // The user source is added even when its file is null, so the view stays valid and the locale's
  // values can still be read.
  if (hini == HINI_PROFILE || hini == HINI_USERPROFILE)
    view.sources_.push_back({registry.User(), true});
  if (hini == HINI_PROFILE || hini == HINI_SYSTEMPROFILE) {
    if (auto system = registry.System()) view.sources_.push_back({std::move(system), false, true});
  }
  if (hini != HINI_PROFILE && hini != HINI_USERPROFILE && hini != HINI_SYSTEMPROFILE) {
    if (auto file = registry.Find(hini)) view.sources_.push_back({std::move(file), false});
  }
  return view;
}

std::vector<ProfileKey> ProfileView::HostEntries(const Source& source, std::string_view app) {
  if (!source.spooler || !IsSpoolerApp(app)) return {};
  // One printer application in the file silences the host for every spooler application, so stored
  // and host tables are not mixed.
  const bool namesPrinters = source.file && source.file->Read([](const ProfileData& data) {
    return data.FindApp(kSpoolerPrinterApp) != nullptr;
  });
  std::vector<ProfileKey> entries;
  if (namesPrinters) return entries;
  for (auto& [name, value] : HostSpoolerTable(app))
    entries.push_back({std::move(name), std::move(value)});
  return entries;
}

std::shared_ptr<ProfileFile> ProfileView::WriteTarget(HINI hini) {
  ProfileRegistry& registry = ProfileRegistry::Instance();
  // HINI_PROFILE reads two profiles but writes to the user's alone: deleting a key there can bring
  // the system profile's value back into view.
  if (hini == HINI_PROFILE || hini == HINI_USERPROFILE) return registry.User();
  if (hini == HINI_SYSTEMPROFILE) return registry.System();
  return registry.Find(hini);
}

std::optional<std::string> ProfileView::Value(std::string_view app, std::string_view key) const {
  for (const Source& source : sources_) {
    if (source.file) {
      // The value is copied out inside the reader, since the pointer from Find is into content
      // that another thread may change once the lock is released.
      auto value = source.file->Read([&](const ProfileData& data) -> std::optional<std::string> {
        if (const std::string* found = data.Find(app, key)) return *found;
        return std::nullopt;
      });
      if (value) return value;
    }
    // These belong to the user source, so under HINI_PROFILE they answer before the system
    // profile's file is asked.
    if (source.national && app == kNationalApp) {
      for (ProfileKey& national : NationalDefaults())
        if (national.name == key) return std::move(national.value);
    }
    for (ProfileKey& host : HostEntries(source, app))
      if (host.name == key) return std::move(host.value);
  }
  return std::nullopt;
}

std::vector<std::string> ProfileView::Apps() const {
  std::vector<std::string> names;
  for (const Source& source : sources_) {
    if (source.file) {
      source.file->Read([&](const ProfileData& data) {
        for (const ProfileApp& app : data.Apps()) AddName(names, app.name);
      });
    }
    if (source.national) AddName(names, kNationalApp);
    // The printer table alone decides for both names.
    if (!HostEntries(source, "PM_SPOOLER_PRINTER").empty()) {
      AddName(names, "PM_SPOOLER_PRINTER");
      AddName(names, "PM_SPOOLER_PORT");
    }
  }
  return names;
}

std::optional<std::vector<std::string>> ProfileView::Keys(std::string_view app) const {
  std::optional<std::vector<std::string>> names;
  for (const Source& source : sources_) {
    if (source.file) {
      source.file->Read([&](const ProfileData& data) {
        if (const ProfileApp* found = data.FindApp(app)) {
          // Set by the first source that knows the application, so an unknown one gives nothing
          // rather than an empty list. User keys A, B and system keys B, C give A, B, C.
          if (!names) names.emplace();
          for (const ProfileKey& key : found->keys) AddName(*names, key.name);
        }
      });
    }
    if (source.national && app == kNationalApp) {
      if (!names) names.emplace();
      for (const ProfileKey& national : NationalDefaults()) AddName(*names, national.name);
    }
    for (const ProfileKey& host : HostEntries(source, app)) {
      if (!names) names.emplace();
      AddName(*names, host.name);
    }
  }
  return names;
}

std::string NameList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) {
    list += name;
    list.push_back('\0');
  }
  // "A" and "BC" make 6 bytes: 2, 3 and this last NUL.
  if (!list.empty()) list.push_back('\0');
  return list;
}

}  // namespace os2::prf
