// The binary forms of resources (documented in os2/resources.h), built from what the
// parser read.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "byte_writer.h"
#include "diagnostics.h"

namespace rc {

struct WindowClass {
  bool predefined = true;
  uint16_t number = 0;  // predefined: the WC_ class number
  std::string name;     // otherwise the registered class name
};

struct DialogItem {
  WindowClass windowClass;
  std::string text;
  uint32_t style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint16_t id = 0;
  std::optional<Bytes> presParams;  // the entries, without the leading size
  std::optional<Bytes> ctlData;
  std::vector<DialogItem> children;
  SourceLocation where;
};

// The DLGTEMPLATE of a window and its children; a template beyond 16-bit offsets fails.
Bytes DialogTemplateBytes(const DialogItem& root, uint16_t codepage, const SourceLocation& where);

struct MenuItem {
  uint16_t style = 0;
  uint16_t attribute = 0;
  uint16_t id = 0;
  std::string text;
  std::vector<MenuItem> submenu;  // written when style has MIS_SUBMENU
};

Bytes MenuBytes(const std::vector<MenuItem>& items, uint16_t codepage);

struct AccelEntry {
  uint16_t fs = 0;
  uint16_t key = 0;
  uint16_t cmd = 0;
};

Bytes AccelTableBytes(const std::vector<AccelEntry>& entries, uint16_t codepage);

struct HelpItem {
  uint16_t window = 0;
  uint16_t subtable = 0;
  uint16_t extendedPanel = 0;
};

Bytes HelpTableBytes(const std::vector<HelpItem>& items);
// Each entry holds wordsPerEntry words.
Bytes HelpSubTableBytes(uint16_t wordsPerEntry, const std::vector<std::vector<uint16_t>>& entries);

}  // namespace rc
