// The image list: GuiImage, a counted reference to a shared entry that holds a pointer,
// icon or bitmap of the window system, loaded from a module's resources, taken from the
// system's own pictures or read from an image file. All entries of the process stand in
// one list under one recursive mutex semaphore.
#pragma once
#include "os2.h"

#include "gui/string.h"

// Kinds of an entry.
inline constexpr ULONG GUIIMAGE_NONE = 0;
inline constexpr ULONG GUIIMAGE_ICON = 1;
inline constexpr ULONG GUIIMAGE_POINTER = 2;
inline constexpr ULONG GUIIMAGE_BITMAP = 3;
inline constexpr ULONG GUIIMAGE_SYSPOINTER = 4;
inline constexpr ULONG GUIIMAGE_SYSICON = 5;
inline constexpr ULONG GUIIMAGE_SYSBITMAP = 6;

struct GuiImageEntry {
  LONG referenceCount;
  ULONG kind;
  LHANDLE handle;            // HPOINTER for kinds 1, 2, 4, 5; HBITMAP for 3, 6; 0 when not loaded
  GuiImageEntry* next;       // the next older entry
  GuiImageEntry** linkBack;  // the field that points at this entry, or null while unlinked
};

// The entries, newest first, and the mutex that guards the list, its links and every count.
struct GuiImageList {
  GuiImageEntry* head = nullptr;
  HMTX mutex = 0;
  GuiImageList() noexcept;
};

// The one list of the process, constructed before main.
GuiImageList& GuiTheImageList() noexcept;

class GuiImage {
 public:
  GuiImage() noexcept = default;  // the empty image
  GuiImage(const GuiImage& other) noexcept;
  GuiImage(GuiImage&& other) noexcept;
  GuiImage& operator=(const GuiImage& other) noexcept;
  GuiImage& operator=(GuiImage&& other) noexcept;
  ~GuiImage();

  GuiImageEntry* entry() const noexcept { return entry_; }

 private:
  friend void GuiImageAssign(GuiImage& target, GuiImageEntry* entry) noexcept;
  friend void GuiImageDestroy(GuiImage& value) noexcept;
  GuiImageEntry* entry_ = nullptr;
};

// A new entry of the kind (resource id or system id; module 0 is the program), with one
// reference on top of the list's own. The empty image when no memory is left.
GuiImage GuiImageLoad(ULONG kind, ULONG id, HMODULE module) noexcept;
// An image read from an OS/2 image file; Nothing gives the empty image, a file that cannot
// be read or holds no usable picture an entry of kind 0 with handle 0.
GuiImage GuiLoadImageFile(const GuiString& fileName) noexcept;

GuiImage GuiImageCopy(const GuiImage& source) noexcept;
// Counts the entry up, releases the target's old entry and points the target at the new one.
void GuiImageAssign(GuiImage& target, GuiImageEntry* entry) noexcept;
void GuiImageAssignFrom(GuiImage& target, const GuiImage& source) noexcept;
// Releases the value's entry; the value is empty afterwards.
void GuiImageDestroy(GuiImage& value) noexcept;

LHANDLE GuiImageHandle(const GuiImage& image) noexcept;
ULONG GuiImageKind(const GuiImage& image) noexcept;
// Width and height in pixels; 0 and 0 for the empty image, handle 0 and unknown kinds.
void GuiImageSize(const GuiImage& image, LONG* width, LONG* height) noexcept;
// A copy of the process-wide empty image.
GuiImage GuiImageEmpty() noexcept;

// The first entry from the head with the handle gets a reference more, or loses one; the
// answer says whether there was one.
bool GuiImageAddRefByHandle(LHANDLE handle) noexcept;
bool GuiImageReleaseByHandle(LHANDLE handle) noexcept;

// The picture of an image file's contents, on a screen of the size given: its kind, with
// the new window-system handle in *handle (kind 0 and handle 0 for anything unusable).
// Every offset and size is checked against the data's size before it is used.
ULONG GuiImageFromFileData(const BYTE* data, ULONG size, LONG screenWidth, LONG screenHeight,
                           LHANDLE* handle) noexcept;
// Reads an image file on the current screen: the kind and the new handle as above.
ULONG GuiImageFileRead(const GuiString& fileName, LHANDLE* handle) noexcept;
// A pointer (or an icon) from the two headers of an icon or pointer file starting at
// offset; 0 when a bitmap cannot be made or a part lies outside the data.
HPOINTER GuiPointerFromIconData(const BYTE* data, ULONG size, ULONG offset, BOOL pointer) noexcept;
