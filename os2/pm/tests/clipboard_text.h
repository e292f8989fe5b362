// The clipboard's text as a program handles it: put in a giveable shared block, read
// back as CF_TEXT.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "os2.h"

namespace cliptest {

// A giveable shared block holding text, as programs hand text to the clipboard.
inline PVOID SharedText(const std::string& text) {
  PVOID block = nullptr;
  EXPECT_EQ(DosAllocSharedMem(&block, nullptr, ULONG(text.size() + 1),
                              PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_GIVEABLE),
            NO_ERROR);
  std::memcpy(block, text.c_str(), text.size() + 1);
  return block;
}

inline bool PutText(HAB hab, const std::string& text) {
  if (!WinOpenClipbrd(hab)) return false;
  PVOID block = SharedText(text);
  WinEmptyClipbrd(hab);
  const BOOL set = WinSetClipbrdData(hab, ULONG_PTR(block), CF_TEXT, CFI_POINTER);
  WinCloseClipbrd(hab);
  DosFreeMem(block);  // the program's own access; the clipboard keeps its copy
  return set;
}

inline std::string GetText(HAB hab) {
  if (!WinOpenClipbrd(hab)) return "<not open>";
  const ULONG_PTR data = WinQueryClipbrdData(hab, CF_TEXT);
  std::string text = data ? reinterpret_cast<const char*>(data) : "<none>";
  WinCloseClipbrd(hab);
  return text;
}

}  // namespace cliptest
