// Writers of dialog templates, menu templates, accelerator tables and help tables.
#include "forms.h"

#include "os2/pmstyles.h"

namespace rc {
namespace {

// Lays out parsed resources as binary templates and tables. For a dialog, PreOrder flattens the
// tree, then a 14-byte header and one 30-byte record per item are written, and names, texts and
// data follow after the last record. Positions are unknown while the records are written, so
// DialogTemplateBytes patches them in later. Menus nest by recursion and patch each level's size
// when it is finished; accelerator and help tables are plain runs of 16-bit words.
constexpr size_t kTemplateHeader = 14;
constexpr size_t kItemSize = 30;
constexpr uint16_t kNone = 0xFFFF;

// Item record field offsets.
constexpr size_t kOffClassName = 6;
// These must agree with the order of writes in WriteItemRecord: five words come before the text
// offset, so it lies at 10.
constexpr size_t kOffText = 10;
constexpr size_t kOffPresParams = 26;
constexpr size_t kOffCtlData = 28;

void PreOrder(const DialogItem& item, std::vector<const DialogItem*>& out) {
  // A parent comes before its descendants, which together with the child count in each record
  // preserves the tree. The pointers refer into root, which must not change meanwhile.
  out.push_back(&item);
  for (const DialogItem& child : item.children) PreOrder(child, out);
}

void WriteItemRecord(ByteWriter& w, const DialogItem& item) {
  w.U16(0);
  w.U16(uint32_t(item.children.size()));
  w.U16(item.windowClass.predefined ? 0 : uint32_t(item.windowClass.name.size()));
  // A zero name length marks a predefined class, and this word holds its number; for a named class
  // the word is patched with the name's offset.
  w.U16(item.windowClass.predefined ? item.windowClass.number : 0);
  w.U16(uint32_t(item.text.size()));
  w.U16(0);
  w.U32(item.style);
  w.U16(uint16_t(item.x));
  w.U16(uint16_t(item.y));
  w.U16(uint16_t(item.cx));
  w.U16(uint16_t(item.cy));
  w.U16(item.id);
  // The offsets of presentation parameters and control data stay 0xFFFF when the item has none.
  w.U16(kNone);
  w.U16(kNone);
}

void WriteMenuLevel(ByteWriter& w, const std::vector<MenuItem>& items, uint16_t codepage) {
  size_t start = w.size();
  w.U32(0);
  w.U16(codepage);
  w.U16(0);
  w.U16(uint32_t(items.size()));
  for (const MenuItem& item : items) {
    w.U16(item.style);
    w.U16(item.attribute);
    w.U16(item.id);
    w.Text(item.text);
    // A submenu directly follows its item. Items without MIS_SUBMENU have their submenu list
    // ignored.
    if (item.style & MIS_SUBMENU) WriteMenuLevel(w, item.submenu, codepage);
  }
  // The size is counted from this level's own start and includes nested levels; a level without
  // items is 10 bytes.
  w.Patch32(start, uint32_t(w.size() - start));
}

}  // namespace

Bytes DialogTemplateBytes(const DialogItem& root, uint16_t codepage, const SourceLocation& where) {
  std::vector<const DialogItem*> items;
  PreOrder(root, items);
  // Checked before anything is written: 2184 items take 14 + 65520 = 65534 bytes and pass, 2185 do
  // not.
  if (kTemplateHeader + items.size() * kItemSize > 0xFFFF)
    Fail(where, "dialog template holds too many controls");
  ByteWriter w;
  w.U16(0);  // size, set below
  w.U16(0);
  w.U16(codepage);
  w.U16(kTemplateHeader);
  w.U16(0);
  w.U16(kNone);
  w.U16(0);
  for (const DialogItem* item : items) WriteItemRecord(w, *item);
  for (size_t i = 0; i < items.size(); ++i) {
    const DialogItem& item = *items[i];
    // Record i belongs to items[i]; the third item's record starts at 14 + 2 * 30 = 74.
    const size_t record = kTemplateHeader + i * kItemSize;
    if (!item.windowClass.predefined) {
      w.Patch16(record + kOffClassName, uint32_t(w.size()));
      w.Text(item.windowClass.name);
    }
    w.Patch16(record + kOffText, uint32_t(w.size()));
    w.Text(item.text);
    if (item.presParams) {
      // Aligning comes before the patch, otherwise the offset would point at the padding.
      w.Align(4);
      w.Patch16(record + kOffPresParams, uint32_t(w.size()));
      w.U32(uint32_t(item.presParams->size()));
      w.Append(*item.presParams);
    }
    if (item.ctlData) {
      w.Align(4);
      w.Patch16(record + kOffCtlData, uint32_t(w.size()));
      w.Append(*item.ctlData);
    }
    // Offsets past 65535 may have been patched for this item by now, but the throw discards the
    // whole buffer.
    if (w.size() > 0xFFFF) Fail(where, "dialog template is larger than 65535 bytes");
  }
  w.Patch16(0, uint32_t(w.size()));
  return w.Take();
}

Bytes MenuBytes(const std::vector<MenuItem>& items, uint16_t codepage) {
  ByteWriter w;
  WriteMenuLevel(w, items, codepage);
  return w.Take();
}

Bytes AccelTableBytes(const std::vector<AccelEntry>& entries, uint16_t codepage) {
  ByteWriter w;
  w.U16(uint32_t(entries.size()));
  w.U16(codepage);
  for (const AccelEntry& e : entries) {
    w.U16(e.fs);
    w.U16(e.key);
    w.U16(e.cmd);
  }
  return w.Take();
}

Bytes HelpTableBytes(const std::vector<HelpItem>& items) {
  ByteWriter w;
  for (const HelpItem& item : items) {
    w.U16(item.window);
    w.U16(item.subtable);
    w.U16(0xFFFF);
    w.U16(item.extendedPanel);
  }
  // A zero word ends the list.
  w.U16(0);
  return w.Take();
}

Bytes HelpSubTableBytes(uint16_t wordsPerEntry, const std::vector<std::vector<uint16_t>>& entries) {
  ByteWriter w;
  w.U16(wordsPerEntry);
  for (const std::vector<uint16_t>& entry : entries) {
    // The words are written as given, without a check against wordsPerEntry, so the caller must
    // supply entries of that length.
    for (uint16_t word : entry) w.U16(word);
  }
  w.U16(0);
  return w.Take();
}

}  // namespace rc
