// The sample script, compiled into this program (module 0) and into TEST.dll beside it
// (with one string more), read back through DosGetResource in the documented forms.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "os2.h"
#include "os2/host.h"
#include "os2/pmkeys.h"
#include "os2/pmstyles.h"
#include "os2/resources.h"
#include "tests/data/sample_ids.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Expected forms, written out little-endian.
struct Le {
  // Grows as the calls chain: the builders append here and return the object, so an expected block
  // reads in field order and ends with .b.
  Bytes b;
  // Keeps the low 16 bits, low byte first, and drops the rest. A negative int therefore comes out
  // in two's complement: -2 becomes FE FF.
  Le& w(uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
    return *this;
  }
  // Low word first, relying on w() to cut off the upper half: 0x00C0C0C0 becomes C0 C0 C0 00.
  Le& l(uint32_t v) { return w(v).w(v >> 16); }
  Le& s(const std::string& text) {
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
    return *this;
  }
};

// Asks for the size first, because DosGetResource hands back just a pointer. The bytes are copied
// out and the block freed before returning, so callers own what they get. A failed call is
// recorded as a test failure but doesn't stop the test; with no block the result is empty.
Bytes Get(HMODULE hmod, ULONG type, ULONG id) {
  ULONG cb = 0;
  PVOID p = nullptr;
  EXPECT_EQ(DosQueryResourceSize(hmod, type, id, &cb), NO_ERROR) << type << "/" << id;
  EXPECT_EQ(DosGetResource(hmod, type, id, &p), NO_ERROR) << type << "/" << id;
  if (!p) return {};
  Bytes out(static_cast<BYTE*>(p), static_cast<BYTE*>(p) + cb);
  EXPECT_EQ(DosFreeResource(p), NO_ERROR);
  return out;
}

Bytes FileBytes(const std::string& name) {
  std::ifstream in(std::string(RC_TEST_DATA) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares size with what remains after offset instead of adding the two, so a huge size read from
// a damaged template can't wrap around. A range outside the block gives an empty result, which
// then fails the caller's comparison.
Bytes Slice(const Bytes& b, size_t offset, size_t size) {
  if (offset > b.size() || size > b.size() - offset) return {};
  return Bytes(b.begin() + offset, b.begin() + offset + size);
}

// Stops at the NUL or at the end of the block, whichever comes first, so a missing terminator or
// an offset past the end is harmless.
std::string CString(const Bytes& b, size_t offset) {
  std::string s;
  while (offset < b.size() && b[offset]) s += char(b[offset++]);
  return s;
}

// Copies with memcpy because offset need not be aligned. The value is taken in the host's byte
// order, and the caller must make sure that four bytes are there.
uint32_t U32At(const Bytes& b, size_t offset) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + offset, 4);
  return v;
}

struct ExpectedItem {
  const char* className;  // null: predefined class number
  uint16_t classNumber;
  std::string text;
  ULONG style;
  SHORT x, y, cx, cy;
  USHORT id;
  USHORT children;
};

// Predefined classes are small numbers carried in a string pointer, so the pointer itself is
// converted and not what it points to.
uint16_t Wc(PSZ wc) { return uint16_t(reinterpret_cast<uintptr_t>(wc)); }

const ULONG kDialogStyle =
    WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER | FS_NOBYTEALIGN | FS_SCREENALIGN;

// The items of the sample dialog in template order: the dialog, its controls, and the
// group's two radio buttons directly after the group.
const std::vector<ExpectedItem>& SampleItems() {
  // The order matters beyond this table: other tests address items by position, such as 4 for the
  // date field, 5 for the picture button and 7 for the slider. The dialog's 9 children are its
  // direct ones; with the group's 2 buttons and the dialog itself that makes 12 items.
  static const std::vector<ExpectedItem> items = {
      {nullptr, Wc(WC_FRAME), "Password", kDialogStyle, 66, 30, 206, 66, ID_DIALOG, 9},
      {"GUIENTRYFIELD", 0, "", WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL | ES_UNREADABLE,
       6, 22, 195, 8, IDC_ENTRY, 0},
      {nullptr, Wc(WC_BUTTON), "~OK", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE, 4, 4,
       40, 14, DID_OK, 0},
      {nullptr, Wc(WC_BUTTON), "~Cancel", BS_PUSHBUTTON | WS_VISIBLE, 50, 4, 40, 14, DID_CANCEL, 0},
      {"GUIXENTRYFLD", 0, "", WS_VISIBLE | WS_TABSTOP, 60, 40, 60, 8, IDC_DATE, 0},
      {"GUIPICBUTTON", 0, "Info", WS_VISIBLE | 4, 150, 40, 32, 32, IDC_PICTURE, 0},
      {"GUITIMER", 0, "", WS_DISABLED, 0, 0, 0, 0, IDC_TIMER, 0},
      {nullptr, Wc(WC_SLIDER), "1;;;;;6;;;9", WS_VISIBLE | SLS_PRIMARYSCALE2, 4, 24, 120, 16,
       IDC_SLIDER, 0},
      {nullptr, Wc(WC_STATIC), "Mode", SS_GROUPBOX | WS_GROUP | WS_VISIBLE, 130, 4, 70, 30,
       IDC_GROUP, 2},
      {nullptr, Wc(WC_BUTTON), "~Fast", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE | WS_GROUP, 4,
       14, 60, 10, IDC_RADIO1, 0},
      {nullptr, Wc(WC_BUTTON), "~Safe", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE, 4, 4, 60, 10,
       IDC_RADIO2, 0},
      {nullptr, Wc(WC_STATIC), std::string{'\xFF', char(ID_ICON & 0xFF), char(ID_ICON >> 8)},
       SS_ICON | WS_VISIBLE, 4, 48, 0, 0, IDC_IMAGE, 0},
  };
  return items;
}

// The items form an array inside the template, starting at adlgti. The item is copied out, so the
// template's bytes need no alignment; index must lie within the array.
DLGTITEM ItemAt(const Bytes& t, size_t index) {
  DLGTITEM item;
  std::memcpy(&item, t.data() + offsetof(DLGTEMPLATE, adlgti) + index * sizeof(DLGTITEM),
              sizeof item);
  return item;
}

// A PRESPARAMS block as (id, value) pairs.
std::vector<std::pair<ULONG, Bytes>> PresParamsAt(const Bytes& t, size_t offset) {
  std::vector<std::pair<ULONG, Bytes>> out;
  uint32_t cb = U32At(t, offset);
  // The leading count leaves out its own four bytes. For the font "8.Helv" the data is 7 bytes
  // with its NUL, so the count is 8 + 7 = 15 and the block ends 19 bytes after offset.
  size_t at = offset + 4, end = at + cb;
  while (at + 8 <= end) {
    uint32_t id = U32At(t, at), size = U32At(t, at + 4);
    out.emplace_back(id, Slice(t, at + 8, size));
    at += 8 + size;
  }
  // The entry sizes must use up the block exactly; a wrong size or leftover bytes show here.
  EXPECT_EQ(at, end);
  return out;
}

// The text and its NUL.
Bytes Text(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

TEST(ProgramResources, DialogTemplateHasEveryItemAsWritten) {
  Bytes t = Get(0, RT_DIALOG, ID_DIALOG);
  ASSERT_GE(t.size(), sizeof(DLGTEMPLATE));
  DLGTEMPLATE header;
  std::memcpy(&header, t.data(), sizeof header);
  EXPECT_EQ(header.cbTemplate, t.size());
  EXPECT_EQ(header.type, 0);
  EXPECT_EQ(header.codepage, 850);
  EXPECT_EQ(header.offadlgti, 14);
  EXPECT_EQ(header.iItemFocus, 0xFFFF);

  const auto& expected = SampleItems();
  // Must hold before the loop, which uses the table's length to index the items in the template.
  ASSERT_EQ(expected.size(), size_t(kSampleItemCount));
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    const ExpectedItem& e = expected[i];
    DLGTITEM item = ItemAt(t, i);
    // A named class has its length and the offset of its name; a predefined one has length 0 and
    // its number in the offset field.
    if (e.className) {
      EXPECT_EQ(item.cchClassName, std::strlen(e.className));
      EXPECT_EQ(CString(t, item.offClassName), e.className);
    } else {
      EXPECT_EQ(item.cchClassName, 0);
      EXPECT_EQ(item.offClassName, e.classNumber);
    }
    EXPECT_EQ(item.cchText, e.text.size());
    // Compared by length and not as a C string, since the icon's text is FF followed by the two
    // bytes of its id and may hold a zero byte. The extra byte is the NUL, which cchText doesn't
    // count.
    EXPECT_EQ(Slice(t, item.offText, e.text.size() + 1), Text(e.text));
    EXPECT_EQ(item.flStyle, e.style);
    EXPECT_EQ(item.x, e.x);
    EXPECT_EQ(item.y, e.y);
    EXPECT_EQ(item.cx, e.cx);
    EXPECT_EQ(item.cy, e.cy);
    EXPECT_EQ(item.id, e.id);
    EXPECT_EQ(item.cChildren, e.children);
  }
}

TEST(ProgramResources, DialogControlDataAndPresentationParameters) {
  Bytes t = Get(0, RT_DIALOG, ID_DIALOG);
  // Makes sure that all twelve items can be read before ItemAt is used.
  ASSERT_GE(t.size(), 14 + 12 * sizeof(DLGTITEM));
  // For items that have control data: 0xFFFF means none, and as it isn't a multiple of 4 it would
  // also fail the alignment check. That is why the OK button's offset is compared directly further
  // down.
  auto ctlData = [&](size_t index, size_t size) {
    DLGTITEM item = ItemAt(t, index);
    EXPECT_EQ(item.offCtlData % 4, 0) << "control data is aligned";
    return item.offCtlData == 0xFFFF ? Bytes() : Slice(t, item.offCtlData, size);
  };
  // The frame's creation flags.
  EXPECT_EQ(ctlData(0, 10), Le().w(10).l(FCF_TITLEBAR | FCF_SYSMENU).w(0).w(ID_DIALOG).b);
  // The extended entry field's creation data, texts and skipped bytes included.
  Le date;
  // Twenty words make 40 bytes, and the 17 characters of the text with their NUL add 18: 58 in
  // all, the number in the first word.
  for (int v : {58, 10, 0, 0, 2, 0, 0, int('_'), 1, 1, 0, 0, 3, 13, 1, 0, 0, 0, 0, 0}) date.w(v);
  date.s("!@@\"/\"@@\"/\"@@!!!!");
  ASSERT_EQ(date.b.size(), 58u);
  EXPECT_EQ(ctlData(4, 58), date.b);
  // The picture button: 16-bit words, a negative bevel, two frames.
  Le picture;
  for (int v : {36, 30, 1, 1, -2, 0, 0, 0, 350, 2, 0, 0, 1001, 1, 0, 1002, 0, 0}) picture.w(v);
  EXPECT_EQ(ctlData(5, 36), picture.b);
  // 32-bit values where the script writes an L.
  EXPECT_EQ(ctlData(6, 8), Le().l(8).l(10).b);
  // The size comes first here too: one 32-bit value and five words, 4 + 10 = 14 bytes.
  EXPECT_EQ(ctlData(7, 14), Le().l(14).w(11).w(0).w(9).w(0).w(5).b);
  EXPECT_EQ(ItemAt(t, 2).offCtlData, 0xFFFF);

  DLGTITEM dialog = ItemAt(t, 0);
  auto dialogParams = PresParamsAt(t, dialog.offPresParams);
  ASSERT_EQ(dialogParams.size(), 1u);
  EXPECT_EQ(dialogParams[0].first, ULONG(PP_FONTNAMESIZE));
  EXPECT_EQ(dialogParams[0].second, Text("8.Helv"));
  // Two PRESPARAMS statements make one block; numbers are 4 bytes.
  auto pictureParams = PresParamsAt(t, ItemAt(t, 5).offPresParams);
  ASSERT_EQ(pictureParams.size(), 2u);
  EXPECT_EQ(pictureParams[0].first, ULONG(PP_BACKGROUNDCOLOR));
  EXPECT_EQ(pictureParams[0].second, Le().l(0x00C0C0C0).b);
  EXPECT_EQ(pictureParams[1].first, ULONG(PP_FOREGROUNDCOLORINDEX));
  EXPECT_EQ(pictureParams[1].second, Le().l(0xFFFFFFFF).b);
  EXPECT_EQ(ItemAt(t, 1).offPresParams, 0xFFFF);
}

TEST(ProgramResources, MenuWithSubmenu) {
  Le sub;
  // The size counts the 10-byte header, itself included, then for both items 6 bytes of words and
  // the text with its NUL: 10 + 6 + 6 + 6 + 5 = 33.
  sub.l(10 + 6 + 6 + 6 + 5).w(850).w(0).w(2);
  sub.w(MIS_TEXT).w(MIA_DISABLED | MIA_CHECKED | MIA_HILITED).w(2053).s("~Open");
  sub.w(MIS_TEXT).w(0).w(2052).s("~New");
  Le items;
  items.w(MIS_TEXT).w(MIA_DISABLED).w(2050).s("~Settings...");
  // A separator still carries an empty text, so its NUL byte must be there.
  items.w(MIS_SEPARATOR).w(0).w(0xFFFF).s("");
  items.w(MIS_TEXT | MIS_SUBMENU).w(0).w(2051).s("~File");
  // The submenu is a complete template of its own, placed right behind the item that opens it,
  // with no padding before the next item.
  items.b.insert(items.b.end(), sub.b.begin(), sub.b.end());
  items.w(MIS_TEXT).w(0).w(2080).s("E~xit");
  Le menu;
  // The count covers the top level, 4 items; the two in the submenu are counted in its own header.
  // The size does include the submenu's bytes.
  menu.l(uint32_t(10 + items.b.size())).w(850).w(0).w(4);
  menu.b.insert(menu.b.end(), items.b.begin(), items.b.end());
  EXPECT_EQ(Get(0, RT_MENU, ID_MENU), menu.b);
}

TEST(ProgramResources, AcceleratorTable) {
  Le table;
  // The entry count and code page come first, then three words per key: flags, key and command.
  // The letter needs two entries, one for each case, with the same command.
  table.w(5).w(850);
  table.w(AF_CHAR | AF_ALT).w('A').w(2064);
  table.w(AF_CHAR | AF_ALT).w('a').w(2064);
  table.w(AF_CHAR | AF_CONTROL).w('/').w(2071);
  table.w(AF_CHAR | AF_CONTROL).w('\\').w(2072);
  table.w(AF_VIRTUALKEY).w(VK_F3).w(2080);
  EXPECT_EQ(Get(0, RT_ACCELTABLE, ID_MENU), table.b);
}

TEST(ProgramResources, OneStringResourcePerId) {
  const std::pair<ULONG, std::string> strings[] = {
      {20, "~OK"}, {4000, "~Settings..."}, {5, "Say \"hi\"\tnow"}};
  for (const auto& [id, text] : strings) EXPECT_EQ(Get(0, RT_STRING, id), Text(text)) << id;
}

TEST(ProgramResources, HelpTableAndSubtables) {
  // Entries are four words long, the second being the id of a subtable read below; a single zero
  // word ends the table.
  EXPECT_EQ(Get(0, RT_HELPTABLE, ID_HELPTABLE),
            Le().w(3000).w(4001).w(0xFFFF).w(5000).w(ID_DIALOG).w(4022).w(0xFFFF).w(0).w(0).b);
  EXPECT_EQ(Get(0, RT_HELPSUBTABLE, 4001), Le().w(2).w(3001).w(5004).w(DID_OK).w(5003).w(0).b);
  // A subtable without entries still has its leading word, the 2 words per entry, and the closing
  // zero.
  EXPECT_EQ(Get(0, RT_HELPSUBTABLE, 4022), Le().w(2).w(0).b);
}

TEST(ProgramResources, ImagesAreThePngFiles) {
  const struct {
    ULONG type, id;
    const char* file;
    ULONG cx, cy;
  } images[] = {{RT_POINTER, ID_ICON, "icon.png", 16, 16},
                {RT_BITMAP, ID_BITMAP, "bitmap.png", 5, 3}};
  for (const auto& image : images) {
    Bytes b = Get(0, image.type, image.id);
    // The resource must be the file byte for byte, so the size in pixels can be read from the PNG
    // header itself.
    EXPECT_EQ(b, FileBytes(image.file));
    ULONG cx = 0, cy = 0;
    EXPECT_TRUE(Os2PngSize(b.data(), ULONG(b.size()), &cx, &cy));
    EXPECT_EQ(cx, image.cx);
    EXPECT_EQ(cy, image.cy);
  }
}

TEST(ResourceLibrary, HoldsTheSameResourcesAndCopiesOutliveTheModule) {
  CHAR failed[64] = "";
  HMODULE hmod = 0;
  ASSERT_EQ(DosLoadModule(failed, sizeof failed, "TEST", &hmod), NO_ERROR) << failed;
  const std::pair<ULONG, ULONG> all[] = {
      {RT_POINTER, ID_ICON},   {RT_BITMAP, ID_BITMAP},   {RT_DIALOG, ID_DIALOG},
      {RT_MENU, ID_MENU},      {RT_ACCELTABLE, ID_MENU}, {RT_STRING, 20},
      {RT_STRING, 4000},       {RT_STRING, 5},           {RT_HELPTABLE, ID_HELPTABLE},
      {RT_HELPSUBTABLE, 4001}, {RT_HELPSUBTABLE, 4022}};
  for (const auto& [type, id] : all) {
    EXPECT_EQ(Get(hmod, type, id), Get(0, type, id)) << type << "/" << id;
  }
  // This string is missing from module 0, which proves that the handle selects the module; the
  // comparisons above would pass even if it were ignored.
  EXPECT_EQ(Get(hmod, RT_STRING, 9), Text("only in the library"));
  ULONG cb = 0;
  EXPECT_EQ(DosQueryResourceSize(0, RT_STRING, 9, &cb), ERROR_INVALID_PARAMETER);
  PVOID kept = nullptr;
  ASSERT_EQ(DosGetResource(hmod, RT_STRING, 4000, &kept), NO_ERROR);
  // Released before kept is read, so the text can survive only in a block of its own. The old
  // handle must then be refused as a handle, not reported as a missing resource.
  ASSERT_EQ(DosFreeModule(hmod), NO_ERROR);
  EXPECT_STREQ(static_cast<const char*>(kept), "~Settings...");
  EXPECT_EQ(DosFreeResource(kept), NO_ERROR);
  PVOID p = nullptr;
  EXPECT_EQ(DosGetResource(hmod, RT_STRING, 4000, &p), ERROR_INVALID_HANDLE);
}

TEST(DosResources, ErrorCodes) {
  // Both start with a value that shows what a failing call does: DosGetResource sets the pointer
  // to null, while DosQueryResourceSize leaves the size at 7.
  PVOID p = reinterpret_cast<PVOID>(1);
  ULONG cb = 7;
  EXPECT_EQ(DosGetResource(0, RT_DIALOG, 9999, &p), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(DosGetResource(0, RT_MENU, ID_DIALOG, &p), ERROR_INVALID_PARAMETER);  // wrong type
  // The id 4001 does exist, but as a help subtable, so the type must take part in the lookup.
  EXPECT_EQ(DosQueryResourceSize(0, RT_STRING, 4001, &cb), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(cb, 7u);
  EXPECT_EQ(DosGetResource(0, RT_DIALOG, ID_DIALOG, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQueryResourceSize(0, RT_DIALOG, ID_DIALOG, nullptr), ERROR_INVALID_PARAMETER);
  // The resource asked for exists in module 0, so the error here can come only from the handle.
  EXPECT_EQ(DosGetResource(0xBAD0, RT_DIALOG, ID_DIALOG, &p), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosQueryResourceSize(0xBAD0, RT_DIALOG, ID_DIALOG, &cb), ERROR_INVALID_HANDLE);

  int local = 0;
  EXPECT_EQ(DosFreeResource(&local), ERROR_INVALID_ADDRESS);
  EXPECT_EQ(DosFreeResource(nullptr), ERROR_INVALID_ADDRESS);
  ASSERT_EQ(DosGetResource(0, RT_STRING, 20, &p), NO_ERROR);
  EXPECT_EQ(DosFreeResource(p), NO_ERROR);
  EXPECT_EQ(DosFreeResource(p), ERROR_INVALID_ADDRESS);  // freed twice
}

TEST(DosResources, EachGetGivesItsOwnCopy) {
  PVOID a = nullptr, b = nullptr;
  ASSERT_EQ(DosGetResource(0, RT_STRING, 20, &a), NO_ERROR);
  ASSERT_EQ(DosGetResource(0, RT_STRING, 20, &b), NO_ERROR);
  EXPECT_NE(a, b);
  // Writing to one copy must change neither the other nor the stored resource, which is read again
  // at the end.
  static_cast<char*>(a)[0] = 'X';
  EXPECT_STREQ(static_cast<const char*>(b), "~OK");
  EXPECT_EQ(DosFreeResource(a), NO_ERROR);
  EXPECT_EQ(DosFreeResource(b), NO_ERROR);
  EXPECT_EQ(Get(0, RT_STRING, 20), Text("~OK"));
}

TEST(PngSize, NeedsSignatureAndSoundHeader) {
  const Bytes good = FileBytes("bitmap.png");
  // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, CRC 4), together
  // 33. The offsets changed below all lie in that range.
  ASSERT_GT(good.size(), 33u);
  auto changed = [&](size_t at, uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  const struct {
    const char* what;
    Bytes bytes;
  } bad[] = {
      {"truncated header", Slice(good, 0, 32)},
      {"signature", changed(1, 'p')},
      {"chunk type", changed(12, 'i')},
      {"header CRC", changed(29, uint8_t(good[29] ^ 1))},
      {"header contents", changed(19, uint8_t(good[19] ^ 1))},
  };
  ULONG cx = 0, cy = 0;
  EXPECT_TRUE(Os2PngSize(good.data(), ULONG(good.size()), &cx, &cy));
  for (const auto& c : bad) {
    EXPECT_FALSE(Os2PngSize(c.bytes.data(), ULONG(c.bytes.size()), &cx, &cy)) << c.what;
  }
  EXPECT_FALSE(Os2PngSize(nullptr, 100, &cx, &cy));
}

}  // namespace
