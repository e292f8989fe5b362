// Image files: bitmaps, icons, pointers and bitmap arrays turned into pictures, and every
// file that is cut short or points outside itself refused without reading past its data.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "testsupport/drive_test.h"
#include "gui/image_list.h"

namespace {

using Bytes = std::vector<BYTE>;

// Composes image files in memory, whole or damaged, and checks what kind and size of picture comes
// out. ImageFile collects the headers first; finish then appends the bits and fills in the offsets
// that depend on them. Read hands the bytes to GuiImageFromFileData, notes the result and frees
// the picture. Put16 and Put32 store the low byte first and serve twice, to build the headers and
// to spoil single fields of a finished file. The last test sends such bytes through real files on
// the drive.
void Put16(Bytes& b, size_t at, ULONG v) {
  b[at] = BYTE(v);
  b[at + 1] = BYTE(v >> 8);
}
// Overwrites four existing bytes and never grows the vector, so callers resize first. The value
// 1000, or 0x3E8, is stored as E8 03 00 00.
void Put32(Bytes& b, size_t at, ULONG v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = BYTE(v >> (8 * i));
}

// Builds an image file: headers one after another, then the bits of each header.
class ImageFile {
 public:
  // A file header of the type with its information header (64 bytes, or the 12-byte
  // form) and its colour table.
  ImageFile& header(const char* type, ULONG cx, ULONG cy, USHORT bits, bool shortForm = false) {
    // Positions are kept as offsets, not pointers, because each later resize may move the bytes.
    const size_t at = bytes_.size();
    const ULONG cbFix = shortForm ? 12 : 64;
    // A table exists up to 8 bits per pixel: 2 colours for 1 bit, 256 for 8 bits, none for 24.
    const ULONG colours = bits <= 8 ? 1u << bits : 0;
    // The new bytes are zero, which supplies the fields not written below and the black colours. A
    // 1-bit header in the long form takes 14 + 64 + 2 * 4 = 86 bytes.
    bytes_.resize(at + 14 + cbFix + colours * (shortForm ? 3 : 4));
    std::memcpy(&bytes_[at], type, 2);
    const size_t info = at + 14;
    Put32(bytes_, info, cbFix);
    if (shortForm) {
      // The short form stores its sizes in 16 bits, has no field for the image size and uses three
      // bytes per colour instead of four.
      Put16(bytes_, info + 4, cx);
      Put16(bytes_, info + 6, cy);
      Put16(bytes_, info + 8, 1);
      Put16(bytes_, info + 10, bits);
    } else {
      Put32(bytes_, info + 4, cx);
      Put32(bytes_, info + 8, cy);
      Put16(bytes_, info + 12, 1);
      Put16(bytes_, info + 14, bits);
      Put32(bytes_, info + 20, ImageSize(cx, cy, bits));
    }
    for (ULONG c = 1; c < colours; c += 2)  // odd colours white, even ones black
      std::memset(&bytes_[info + cbFix + c * (shortForm ? 3 : 4)], 0xFF, 3);
    // The bits can't be placed yet, since more headers may follow; finish uses this note to do so.
    parts_.push_back({at, ImageSize(cx, cy, bits)});
    return *this;
  }
  // The header of a bitmap array entry for a display; the previous entry points at it.
  ImageFile& entry(ULONG cxDisplay, ULONG cyDisplay) {
    const size_t at = bytes_.size();
    bytes_.resize(at + 14);
    std::memcpy(&bytes_[at], "BA", 2);
    Put16(bytes_, at + 10, cxDisplay);
    Put16(bytes_, at + 12, cyDisplay);
    // The link is the file offset of the next entry. The last entry keeps its 0, which ends the
    // chain, and the first has no predecessor to fill in.
    if (lastEntry_ != size_t(-1)) Put32(bytes_, lastEntry_ + 6, ULONG(at));
    lastEntry_ = at;
    return *this;
  }
  // Call it once, after the last header: it appends the bits to the stored bytes. Offsets count
  // from the start of the file, not from the header that holds them.
  Bytes finish() {
    for (const Part& p : parts_) {
      Put32(bytes_, p.header + 10, ULONG(bytes_.size()));
      bytes_.resize(bytes_.size() + p.image, 0x5A);
    }
    // A second pass, because the full size is known only when the bits of all parts are in place.
    for (const Part& p : parts_) Put32(bytes_, p.header + 2, ULONG(bytes_.size()));
    return bytes_;
  }

 private:
  static ULONG ImageSize(ULONG cx, ULONG cy, ULONG bits) {
    // Rows are padded to a multiple of 4 bytes. A row of 9 pixels at 1 bit takes (9 + 31) / 32 * 4
    // = 4 bytes, and one of 3 pixels at 24 bits takes 12.
    return cy * ((bits * cx + 31) / 32 * 4);
  }
  struct Part {
    size_t header;
    ULONG image;
  };
  Bytes bytes_;
  std::vector<Part> parts_;
  size_t lastEntry_ = size_t(-1);
};

Bytes ColourIcon(const char* type) {
  // The first header describes the 1-bit mask, twice as high as the picture, and the second the
  // colours. The resulting size is therefore 4 by 4, not 4 by 8.
  return ImageFile().header(type, 4, 8, 1).header(type, 4, 4, 24).finish();
}
// The two pictures differ in width, 2 and 3, so the width alone tells which entry was chosen.
Bytes DisplayArray() {
  return ImageFile()
      .entry(640, 480)
      .header("BM", 2, 1, 24)
      .entry(1024, 768)
      .header("BM", 3, 1, 24)
      .finish();
}

// What a file's data give: the kind and the picture's size; the picture is then freed.
struct Result {
  ULONG kind;
  LONG cx, cy;
  BOOL pointer;
};
Result Read(const Bytes& data, LONG screenCx = 1024, LONG screenCy = 768) {
  LHANDLE handle = 0;
  const ULONG kind =
      GuiImageFromFileData(data.data(), ULONG(data.size()), screenCx, screenCy, &handle);
  Result r{kind, 0, 0, FALSE};
  BITMAPINFOHEADER2 header{};
  // The query needs the structure's size in place beforehand.
  header.cbFix = sizeof header;
  POINTERINFO info{};
  if (kind == GUIIMAGE_BITMAP && GpiQueryBitmapParameters(handle, &header)) {
    GpiDeleteBitmap(handle);
  } else if (handle != 0 && WinQueryPointerInfo(handle, &info)) {
    r.pointer = info.fPointer;
    // The size of an icon or pointer comes from its colour bitmap, which must be asked before the
    // handle is destroyed.
    GpiQueryBitmapParameters(info.hbmColor, &header);
    WinDestroyPointer(handle);
  }
  r.cx = LONG(header.cx);
  r.cy = LONG(header.cy);
  if (kind == GUIIMAGE_NONE) {
    // A refusal must not hand out a handle, since nobody would free it.
    EXPECT_EQ(handle, LHANDLE(0));
  }
  return r;
}

class ImageFileData : public testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("PM_SCREEN", "headless", 1); }
};

TEST_F(ImageFileData, TypesGiveTheirKinds) {
  struct Case {
    const char* name;
    Bytes data;
    ULONG kind;
    LONG cx, cy;
    BOOL pointer;
  };
  // A bitmap's size is taken as it stands, while icons and pointers need the second header: with
  // one header alone they are refused. The pointer flag is set for "PT" only; "CP" has the pointer
  // kind without it.
  const Case cases[] = {
      {"24-bit bitmap", ImageFile().header("BM", 3, 2, 24).finish(), GUIIMAGE_BITMAP, 3, 2, FALSE},
      {"1-bit bitmap, short header", ImageFile().header("BM", 9, 2, 1, true).finish(),
       GUIIMAGE_BITMAP, 9, 2, FALSE},
      {"8-bit bitmap", ImageFile().header("BM", 5, 3, 8).finish(), GUIIMAGE_BITMAP, 5, 3, FALSE},
      {"colour icon", ColourIcon("CI"), GUIIMAGE_ICON, 4, 4, FALSE},
      {"icon with two headers", ColourIcon("IC"), GUIIMAGE_ICON, 4, 4, FALSE},
      {"pointer", ColourIcon("PT"), GUIIMAGE_POINTER, 4, 4, TRUE},
      {"colour pointer", ColourIcon("CP"), GUIIMAGE_POINTER, 4, 4, FALSE},
      {"monochrome icon, one header", ImageFile().header("IC", 4, 8, 1).finish(), GUIIMAGE_NONE, 0,
       0, FALSE},
      {"monochrome pointer, one header", ImageFile().header("PT", 32, 64, 1).finish(),
       GUIIMAGE_NONE, 0, 0, FALSE},
      {"unknown type", ImageFile().header("XY", 3, 2, 24).finish(), GUIIMAGE_NONE, 0, 0, FALSE},
      {"unsupported depth", ImageFile().header("BM", 3, 2, 16).finish(), GUIIMAGE_NONE, 0, 0,
       FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Read(c.data);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.cx, c.cx);
    EXPECT_EQ(r.cy, c.cy);
    EXPECT_EQ(r.pointer, c.pointer);
  }
}

TEST_F(ImageFileData, ABitmapArrayGivesTheEntryForTheScreenElseTheFirst) {
  const Bytes array = DisplayArray();
  EXPECT_EQ(Read(array, 1024, 768).cx, 3);
  EXPECT_EQ(Read(array, 640, 480).cx, 2);
  // No entry is made for this screen, so the first one is taken.
  EXPECT_EQ(Read(array, 800, 600).cx, 2);

  Bytes looping = array;
  // Offset 0 is where the first entry itself begins. The search has to stop there instead of going
  // round, and so never reaches the entry for 1024 by 768.
  Put32(looping, 6, 0);  // the first entry points back at itself
  EXPECT_EQ(Read(looping, 1024, 768).cx, 2);
}

TEST_F(ImageFileData, BitsOutsideTheFileAreRefused) {
  Bytes atEnd = ImageFile().header("BM", 3, 2, 24).finish();
  // The offset equals the file's length, so not one byte of the bits is inside.
  Put32(atEnd, 10, ULONG(atEnd.size()));
  Bytes pastEnd = atEnd;
  // The bits need 24 bytes, and 0xFFFFFFF0 + 24 wraps to 8 in 32 bits. A check that added first
  // would take this offset to be inside the file.
  Put32(pastEnd, 10, 0xFFFFFFF0u);
  Bytes declared = ImageFile().header("BM", 3, 2, 24).finish();
  // The true need is 24 bytes; a larger declared size must be refused too.
  Put32(declared, 14 + 20, 1000);  // the 64-byte header's image size
  Bytes huge = ImageFile().header("BM", 3, 2, 24).finish();
  // This width times 24 bits is a multiple of 2 to the 32nd, so a 32-bit product would be 0 and
  // the picture would seem to need no bytes.
  Put32(huge, 14 + 4, 0x40000000u);
  Bytes badHeaderSize = ImageFile().header("BM", 3, 2, 24).finish();
  Put32(badHeaderSize, 14, 0xFFFFFFFFu);
  Bytes iconColourOut = ColourIcon("CI");
  // The second header starts at 14 + 64 + 8 = 86 and holds its offset 10 bytes further on. The
  // mask stays intact, but only one byte of the colour bits is left inside the file.
  Put32(iconColourOut, 14 + 64 + 8 + 10, ULONG(iconColourOut.size()) - 1);
  for (const Bytes* data : {&atEnd, &pastEnd, &declared, &huge, &badHeaderSize, &iconColourOut})
    EXPECT_EQ(Read(*data).kind, GUIIMAGE_NONE);
}

TEST_F(ImageFileData, EveryFileCutShortIsRefused) {
  for (const Bytes& whole :
       {ColourIcon("CI"), DisplayArray(), ImageFile().header("BM", 9, 2, 1, true).finish()}) {
    ASSERT_NE(Read(whole).kind, GUIIMAGE_NONE);
    // Even the loss of one byte counts, because each file ends with bits that its chosen picture
    // needs. For the array, a cut within the last 12 bytes leaves the first entry whole, yet the
    // result must be a refusal and not that other picture.
    for (size_t n = 0; n < whole.size(); ++n) {
      const Bytes cut(whole.begin(), whole.begin() + long(n));  // exactly n bytes on the heap
      EXPECT_EQ(Read(cut).kind, GUIIMAGE_NONE) << n << " of " << whole.size();
    }
  }
}

class ImageFileLoad : public DriveTest {
 protected:
  static void SetUpTestSuite() { setenv("PM_SCREEN", "headless", 1); }
  void WriteBytes(const std::string& name, const Bytes& data) {
    // Built from a range of bytes, so the zeros in the data don't end the string early.
    WriteHostFile(name, std::string(data.begin(), data.end()));
  }
};

TEST_F(ImageFileLoad, FilesBecomeEntriesWhetherOrNotTheyHoldAPicture) {
  EXPECT_EQ(GuiLoadImageFile(GuiString()).entry(), nullptr) << "Nothing gives the empty image";

  WriteHostFile("short.ico", std::string(25, 'B'));
  WriteBytes("array.bga", DisplayArray());
  WriteBytes("icon.ico", ColourIcon("CI"));
  struct Case {
    const char* name;
    ULONG kind;
    LONG cx, cy;
  };
  const Case cases[] = {{"C:\\missing.ico", GUIIMAGE_NONE, 0, 0},
                        {"C:\\short.ico", GUIIMAGE_NONE, 0, 0},
                        {"C:\\array.bga", GUIIMAGE_BITMAP, 3, 1},  // on the 1024 x 768 screen
                        {"C:\\ICON.ICO", GUIIMAGE_ICON, 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GuiImage image = GuiLoadImageFile(c.name);
    ASSERT_NE(image.entry(), nullptr);
    // Files without a picture get an entry as well, with the same count as the others. Only a
    // Nothing name gives an image without an entry.
    EXPECT_EQ(image.entry()->referenceCount, 2);
    EXPECT_EQ(GuiImageKind(image), c.kind);
    EXPECT_EQ(GuiImageHandle(image) != 0, c.kind != GUIIMAGE_NONE);
    // Starts at -1 to show that a size of 0 was really written for entries without a picture.
    LONG cx = -1, cy = -1;
    GuiImageSize(image, &cx, &cy);
    EXPECT_EQ(cx, c.cx);
    EXPECT_EQ(cy, c.cy);
    GuiImageReleaseByHandle(GuiImageHandle(image));
  }
}

}  // namespace
