// Member names of main-list lines, and the stored names behind UnZip's display forms.
#include "archiver/member_names.h"

#include <cstring>
#include <string>
#include <string_view>

#include "archiver/listing.h"
#include "archiver/open_archive.h"

GuiString ListedMemberName(const GuiString& line) {
  if (line.isNothing() || GuiLen(line) <= kMainListNameColumn) return "";
  return GuiMid(line, kMainListNameColumn, GuiLen(line) - kMainListNameColumn);
}

GuiString StoredNames::Of(const GuiString& listed) {
  // A name without a caret cannot be a display form, so the archive is not read for it.
  if (listed.isNothing() || std::string_view(listed.text()).find('^') == std::string_view::npos)
    return listed;
  if (!read_) Read();
  const std::string name = listed.text();
  // A member really stored as "^A" wins over one whose control byte 1 is only shown that way.
  if (literal_.count(name) != 0) return listed;
  const auto shown = shown_.find(name);
  return shown == shown_.end() ? listed : GuiString(shown->second.c_str());
}

void StoredNames::Read() {
  // Set before the walk, so a directory that cannot be read is not tried again for each name.
  read_ = true;
  VisitStoredNames(archive_, [&](std::string_view stored) {
    std::string display;
    for (const char c : stored) {
      if (static_cast<unsigned char>(c) < 0x20) {
        display += '^';
        display += char(c + 64);
      } else {
        display += c;
      }
    }
    // Each control byte grows to two characters, as 1 to "^A" (1 + 64 = 65), so equal lengths mean
    // nothing was replaced.
    if (display.size() == stored.size()) {
      if (stored.find('^') != std::string_view::npos) literal_.emplace(stored);
    } else {
      shown_.emplace(display, stored);
    }
    return true;
  });
}

GuiString ViewFileName(const GuiString& member) {
  const std::string text(member.view());
  // With no separator, npos + 1 wraps to 0 and the whole text is the name.
  std::string name = text.substr(text.find_last_of("/\\:") + 1);
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || std::strchr("\"<>|*?", c) != nullptr) c = '_';
  if (name.empty() || name == "." || name == "..") return "__";
  return name.c_str();
}
