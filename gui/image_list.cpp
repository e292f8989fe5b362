// The image list: entries, their counts and links under the list's mutex, loading from
// resources and system pictures, and the reference-counted GuiImage.
#include <new>

#include "gui/image_list.h"

namespace {

// Keeps loaded pictures as counted entries in one doubly linked list and lets GuiImage objects
// share them. Loading makes an entry, fills in its handle, links it and wraps it in a GuiImage;
// copying, assigning and destroying images only moves the entry's count. When the count falls to
// zero, the window-system object is deleted and the entry leaves the list. Counts and links change
// under the list's mutex, which one thread may request again while it holds it, and several
// functions here depend on that nesting.
GuiImageList theList;

// Holds the list's mutex for a scope; owned() is false when the request failed, and the
// caller then skips its work.
class ListLock {
 public:
  ListLock() noexcept
      : owned_(theList.mutex != 0 &&
               DosRequestMutexSem(theList.mutex, SEM_INDEFINITE_WAIT) == NO_ERROR) {}
  ~ListLock() {
    if (owned_) DosReleaseMutexSem(theList.mutex);
  }
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;
  bool owned() const noexcept { return owned_; }

 private:
  bool owned_;
};

// The kind decides which call may delete a handle and how its size is found, so a new kind has to
// be added to one of these two tests.
bool IsBitmapKind(ULONG kind) noexcept {
  return kind == GUIIMAGE_BITMAP || kind == GUIIMAGE_SYSBITMAP;
}
bool IsPointerKind(ULONG kind) noexcept {
  return kind == GUIIMAGE_ICON || kind == GUIIMAGE_POINTER || kind == GUIIMAGE_SYSPOINTER ||
         kind == GUIIMAGE_SYSICON;
}

void CountUp(GuiImageEntry* entry) noexcept {
  if (!entry) return;
  ListLock lock;
  if (lock.owned()) ++entry->referenceCount;
}

// Deletes the window-system object, unlinks the entry and frees it. An entry that cannot
// be unlinked (the lock failed) stays allocated so that the list never points at freed
// memory.
void DestroyEntry(GuiImageEntry* entry) noexcept {
  if (entry->handle != 0) {
    if (IsBitmapKind(entry->kind))
      GpiDeleteBitmap(entry->handle);
    else if (IsPointerKind(entry->kind))
      WinDestroyPointer(entry->handle);
    // Cleared so that an entry kept because the lock failed no longer carries a deleted handle.
    entry->handle = 0;
  }
  ListLock lock;
  if (!lock.owned()) return;
  // linkBack points at whatever pointer leads to this entry, the list head or the previous entry's
  // next. Unlinking therefore needs no search and no special case for the head. It is null for an
  // entry that was never linked.
  if (entry->linkBack) {
    *entry->linkBack = entry->next;
    if (entry->next) entry->next->linkBack = entry->linkBack;
  }
  delete entry;
}

void Release(GuiImageEntry* entry) noexcept {
  if (!entry) return;
  ListLock lock;
  if (!lock.owned()) return;
  // The lock is still held here and DestroyEntry requests it once more; each ListLock releases its
  // own request.
  if (--entry->referenceCount <= 0) DestroyEntry(entry);
}

// A new entry of count 1 holding the handle, linked at the head; null without memory.
GuiImageEntry* NewEntry(ULONG kind) noexcept {
  return new (std::nothrow) GuiImageEntry{1, kind, 0, nullptr, nullptr};
}

void Link(GuiImageEntry* entry) noexcept {
  ListLock lock;
  if (!lock.owned()) return;
  entry->next = theList.head;
  // The old head is now reached through the new entry's next, so its linkBack has to move there
  // from the list head.
  if (theList.head) theList.head->linkBack = &entry->next;
  entry->linkBack = &theList.head;
  theList.head = entry;
}

LHANDLE LoadHandle(ULONG kind, ULONG id, HMODULE module) noexcept {
  switch (kind) {
    case GUIIMAGE_ICON:
    case GUIIMAGE_POINTER:
      return WinLoadPointer(HWND_DESKTOP, module, id);
    case GUIIMAGE_BITMAP: {
      const HPS hps = WinGetScreenPS(HWND_DESKTOP);
      if (!hps) return 0;
      // Width and height of 0 load the bitmap at its own size.
      const HBITMAP hbm = GpiLoadBitmap(hps, module, id, 0, 0);
      WinReleasePS(hps);
      return hbm;
    }
    case GUIIMAGE_SYSPOINTER:
    case GUIIMAGE_SYSICON:
      // TRUE asks for a copy of the system pointer, which DestroyEntry may then destroy without
      // touching the shared one.
      return WinQuerySysPointer(HWND_DESKTOP, LONG(id), TRUE);
    case GUIIMAGE_SYSBITMAP:
      return WinGetSysBitmap(HWND_DESKTOP, id);
    default:
      return 0;
  }
}

GuiImage ImageOf(GuiImageEntry* entry) noexcept {
  GuiImage image;
  GuiImageAssign(image, entry);
  return image;
}

void BitmapSize(HBITMAP hbm, LONG* width, LONG* height) noexcept {
  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof header;
  // On failure the outputs stay as they were, so callers set them to 0 beforehand.
  if (!hbm || !GpiQueryBitmapParameters(hbm, &header)) return;
  *width = LONG(header.cx);
  *height = LONG(header.cy);
}

}  // namespace

// The mutex is unnamed and starts out unowned.
GuiImageList::GuiImageList() noexcept { DosCreateMutexSem(nullptr, &mutex, 0, FALSE); }

GuiImageList& GuiTheImageList() noexcept { return theList; }

GuiImage::GuiImage(const GuiImage& other) noexcept : entry_(other.entry_) { CountUp(entry_); }

// The entry changes hands, so the count stays as it is; the source is left empty.
GuiImage::GuiImage(GuiImage&& other) noexcept : entry_(other.entry_) { other.entry_ = nullptr; }

GuiImage& GuiImage::operator=(const GuiImage& other) noexcept {
  GuiImageAssignFrom(*this, other);
  return *this;
}

GuiImage& GuiImage::operator=(GuiImage&& other) noexcept {
  // Without this test, moving an image onto itself would release its entry and leave it empty.
  if (this != &other) {
    Release(entry_);
    entry_ = other.entry_;
    other.entry_ = nullptr;
  }
  return *this;
}

GuiImage::~GuiImage() { Release(entry_); }

GuiImage GuiImageLoad(ULONG kind, ULONG id, HMODULE module) noexcept {
  GuiImageEntry* entry = NewEntry(kind);
  if (!entry) return GuiImage();
  // A failed load still yields an entry, with handle 0 and the requested kind; only a lack of
  // memory gives an empty image.
  entry->handle = LoadHandle(kind, id, module);
  Link(entry);
  return ImageOf(entry);
}

GuiImage GuiLoadImageFile(const GuiString& fileName) noexcept {
  if (fileName.isNothing()) return GuiImage();
  GuiImageEntry* entry = NewEntry(GUIIMAGE_NONE);
  if (!entry) return GuiImage();
  // The reader determines the kind from the file and stores the handle through the pointer.
  entry->kind = GuiImageFileRead(fileName, &entry->handle);
  Link(entry);
  return ImageOf(entry);
}

GuiImage GuiImageCopy(const GuiImage& source) noexcept { return GuiImage(source); }

void GuiImageAssign(GuiImage& target, GuiImageEntry* entry) noexcept {
  // Counting up before releasing matters when both are the same entry: a count of 1 goes to 2 and
  // back, and does not reach 0 in between.
  CountUp(entry);
  GuiImageEntry* old = target.entry_;
  target.entry_ = entry;
  Release(old);
}

void GuiImageAssignFrom(GuiImage& target, const GuiImage& source) noexcept {
  if (&target == &source) return;
  GuiImageAssign(target, source.entry());
}

void GuiImageDestroy(GuiImage& value) noexcept {
  GuiImageEntry* old = value.entry_;
  // The image is emptied first, so it does not refer to an entry that the release may free.
  value.entry_ = nullptr;
  Release(old);
}

LHANDLE GuiImageHandle(const GuiImage& image) noexcept {
  return image.entry() ? image.entry()->handle : 0;
}

ULONG GuiImageKind(const GuiImage& image) noexcept {
  return image.entry() ? image.entry()->kind : GUIIMAGE_NONE;
}

// Reports 0 by 0 for an empty image, a failed load or a failed query. Either output pointer may be
// null.
void GuiImageSize(const GuiImage& image, LONG* width, LONG* height) noexcept {
  LONG cx = 0, cy = 0;
  const ULONG kind = GuiImageKind(image);
  const LHANDLE handle = GuiImageHandle(image);
  if (handle != 0 && IsBitmapKind(kind)) {
    BitmapSize(handle, &cx, &cy);
  } else if (handle != 0 && IsPointerKind(kind)) {
    POINTERINFO info{};
    // A pointer has no size of its own here, so that of its colour bitmap is used; one without a
    // colour bitmap reports 0 by 0.
    if (WinQueryPointerInfo(handle, &info)) BitmapSize(info.hbmColor, &cx, &cy);
  }
  if (width) *width = cx;
  if (height) *height = cy;
}

GuiImage GuiImageEmpty() noexcept {
  static const GuiImage empty;
  return empty;
}

// Handle 0 names no picture: it never matches an entry whose load failed.
bool GuiImageAddRefByHandle(LHANDLE handle) noexcept {
  if (handle == 0) return false;
  // Held from the search to the increment, so the matching entry cannot be freed by another thread
  // in between.
  ListLock lock;
  if (!lock.owned()) return false;
  for (GuiImageEntry* e = theList.head; e; e = e->next)
    if (e->handle == handle) {
      ++e->referenceCount;
      return true;
    }
  return false;
}

bool GuiImageReleaseByHandle(LHANDLE handle) noexcept {
  if (handle == 0) return false;
  ListLock lock;
  if (!lock.owned()) return false;
  for (GuiImageEntry* e = theList.head; e; e = e->next)
    if (e->handle == handle) {
      // The release may free the entry, so the function has to return at once and not step on
      // through e->next.
      Release(e);
      return true;
    }
  return false;
}
