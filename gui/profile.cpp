// Profile statements over the layer's profile functions.
#include "gui/profile.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// A profile value read whole, with one NUL byte after the data so that a last text
// stored without its terminator still ends inside the buffer.
class ProfileValue {
 public:
  // Reads the value of the key, or with a null key the list of the application's key
  // names; false when it is missing, empty or cannot be read.
  bool read(HINI profile, const char* application, const char* key) {
    ULONG size = 0;
    if (!PrfQueryProfileSize(profile, application, key, &size) || size == 0) return false;
    try {
      bytes_.assign(size_t(size) + 1, '\0');
    } catch (const std::bad_alloc&) {
      return false;
    }
    ULONG length = size;
    if (key != nullptr) {
      if (!PrfQueryProfileData(profile, application, key, bytes_.data(), &length)) return false;
    } else {
      length = PrfQueryProfileString(profile, application, nullptr, nullptr, bytes_.data(), size);
    }
    size_ = length < size ? length : size;
    bytes_[size_] = '\0';
    return true;
  }

  // The NUL-ended texts of the data, up to the first empty one or the end.
  template <typename Visit>
  void forEachText(Visit visit) const {
    size_t offset = 0;
    while (offset < size_) {
      const char* text = bytes_.data() + offset;
      const size_t length = std::strlen(text);
      if (length == 0 || !visit(text)) return;
      offset += length + 1;
    }
  }

 private:
  std::vector<char> bytes_;
  size_t size_ = 0;
};

}  // namespace

HINI GuiProfileOpen(const GuiString& fileName) {
  if (fileName.isNothing()) return NULLHANDLE;
  return PrfOpenProfile(NULLHANDLE, fileName.text());
}

SHORT GuiProfileClose(HINI profile) { return SHORT(PrfCloseProfile(profile)); }

LONG GuiProfileReadList(HINI profile, const GuiString& application, const GuiString& key,
                        GuiString* texts, SHORT n) {
  if (application.isNothing() || key.isNothing() || texts == nullptr || n <= 0) return -1;
  ProfileValue value;
  if (!value.read(profile, application.text(), key.text())) return -1;
  SHORT filled = 0;
  value.forEachText([&](const char* text) {
    texts[filled++] = text;
    return filled < n;
  });
  return 0;
}

LONG GuiProfileWriteData(HINI profile, const GuiString& application, const GuiString& key,
                         const void* data, USHORT elementSize, USHORT elementCount) {
  if (application.isNothing() || key.isNothing() || data == nullptr || elementSize == 0 ||
      elementCount == 0)
    return -1;
  const ULONG size = ULONG(elementSize) * ULONG(elementCount);
  return PrfWriteProfileData(profile, application.text(), key.text(), data, size) ? 0 : -1;
}

LONG GuiProfileDeleteKey(HINI profile, const GuiString& application, const GuiString& key) {
  if (application.isNothing() || key.isNothing()) return -1;
  return PrfWriteProfileData(profile, application.text(), key.text(), nullptr, 0) ? 0 : -1;
}

GuiString GuiProfileKeys(HINI profile, const GuiString& application) {
  ProfileValue names;
  if (application.isNothing() || !names.read(profile, application.text(), nullptr))
    return GuiString();
  std::string list;
  try {
    names.forEachText([&](const char* name) {
      if (!list.empty()) list += '\t';
      list += name;
      return true;
    });
  } catch (const std::bad_alloc&) {
    return GuiString();
  }
  return list.empty() ? GuiString() : GuiString(list);
}
