// GuiString: the runtime's one text value. It owns a NUL-terminated heap text of exactly
// length + 1 bytes, or nothing at all (the absent value Nothing, distinct from "").
// Values never share a block; every function returns a new value and leaves its
// arguments alone. When the heap is exhausted a function yields Nothing.
#pragma once
#include "os2.h"

#include <cstdlib>
#include <memory>
#include <string_view>

class GuiString {
 public:
  GuiString() noexcept = default;
  GuiString(const char* text);  // implicit: a copy of the text; null gives Nothing
  // A copy of the text up to a NUL byte in it ("" for an empty view).
  explicit GuiString(std::string_view text);
  GuiString(const GuiString& other);
  GuiString(GuiString&& other) noexcept;
  ~GuiString();

  GuiString& operator=(const GuiString& other);
  GuiString& operator=(GuiString&& other) noexcept;
  GuiString& operator=(const char* text);
  GuiString& operator+=(const GuiString& other);

  // The text pointer, null for Nothing; valid until the value changes or ends.
  const char* text() const noexcept { return text_; }
  bool isNothing() const noexcept { return text_ == nullptr; }
  // The text as a view, empty for Nothing; valid as long as text() is.
  std::string_view view() const noexcept {
    return text_ == nullptr ? std::string_view() : std::string_view(text_);
  }

  // Takes ownership of a block that came from the runtime's own allocator (GuiStringAlloc).
  static GuiString fromOwnedBlock(char* block) noexcept;
  // Gives up the text's block (null for Nothing) to the caller, who frees it with
  // GuiStringFree; the value is Nothing then.
  char* release() noexcept {
    char* block = text_;
    text_ = nullptr;
    return block;
  }

 private:
  char* text_ = nullptr;
};

// A heap block of n bytes from the allocator GuiString uses (null when memory is exhausted),
// and its release; for code that builds a text in place before handing it to fromOwnedBlock.
char* GuiStringAlloc(size_t n) noexcept;
void GuiStringFree(char* block) noexcept;

// Construction, assignment and access.
GuiString GuiStringFromText(const char* text);
void GuiStringAssignText(GuiString& target, const char* text);
void GuiStringAssign(GuiString& target, const GuiString& source);
GuiString GuiStringCopy(const GuiString& source);
void GuiStringDestroy(GuiString& value);
const char* GuiStringText(const GuiString& value) noexcept;
GuiString GuiStringFromBuffer(const char* buffer, LONG n);
GuiString GuiStringAdopt(char* heapText);  // heapText came from std::malloc; it is freed
GuiString GuiNothing();
LONG GuiTrue() noexcept;

// Comparison and concatenation.
LONG GuiStringCompare(const GuiString& a, const GuiString& b) noexcept;
LONG GuiStringEqual(const GuiString& a, const GuiString& b) noexcept;
LONG GuiStringNotEqual(const GuiString& a, const GuiString& b) noexcept;
LONG GuiStringLess(const GuiString& a, const GuiString& b) noexcept;
LONG GuiStringGreater(const GuiString& a, const GuiString& b) noexcept;
LONG GuiStringLessEqual(const GuiString& a, const GuiString& b) noexcept;
LONG GuiStringGreaterEqual(const GuiString& a, const GuiString& b) noexcept;
GuiString GuiStringConcat(const GuiString& a, const GuiString& b);

// Text functions.
LONG GuiLen(const GuiString& s) noexcept;
GuiString GuiLeft(const GuiString& s, LONG n);
GuiString GuiRight(const GuiString& s, LONG n);
GuiString GuiMid(const GuiString& s, LONG start, LONG n);
GuiString GuiTrim(const GuiString& s);
GuiString GuiRTrim(const GuiString& s);
GuiString GuiUCase(const GuiString& s);
LONG GuiInStr(const GuiString& s, const GuiString& t, LONG start) noexcept;
GuiString GuiChr(LONG code);
LONG GuiAsc(const GuiString& s) noexcept;
GuiString GuiStr(LONG number);
GuiString GuiStr(SHORT number);
GuiString GuiRepeatChar(const GuiString& s, LONG n);
GuiString GuiRepeatChar(LONG n, const GuiString& s);  // the same, count first

// Owner of a NUL-terminated heap text that the runtime hands out (freed with std::free).
struct GuiHeapFree {
  void operator()(char* text) const noexcept { std::free(text); }
};
using GuiHeapText = std::unique_ptr<char, GuiHeapFree>;

inline bool operator==(const GuiString& a, const GuiString& b) noexcept {
  return GuiStringEqual(a, b) != 0;
}
inline bool operator!=(const GuiString& a, const GuiString& b) noexcept {
  return GuiStringNotEqual(a, b) != 0;
}
inline bool operator<(const GuiString& a, const GuiString& b) noexcept {
  return GuiStringLess(a, b) != 0;
}
inline bool operator>(const GuiString& a, const GuiString& b) noexcept {
  return GuiStringGreater(a, b) != 0;
}
inline bool operator<=(const GuiString& a, const GuiString& b) noexcept {
  return GuiStringLessEqual(a, b) != 0;
}
inline bool operator>=(const GuiString& a, const GuiString& b) noexcept {
  return GuiStringGreaterEqual(a, b) != 0;
}
inline GuiString operator+(const GuiString& a, const GuiString& b) { return GuiStringConcat(a, b); }
