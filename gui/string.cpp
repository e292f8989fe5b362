// The text value and its statement-style functions.
#include "gui/string.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A copy of count bytes of text in a fresh block of count + 1 bytes, or null.
char* CopyBytes(const char* text, size_t count) noexcept {
  char* block = GuiStringAlloc(count + 1);
  if (block == nullptr) return nullptr;
  // An empty view may come with a null pointer, which memcpy must not get even for zero bytes.
  if (count != 0) std::memcpy(block, text, count);
  block[count] = '\0';
  return block;
}

// Null stays null, so a copy keeps nothing apart from the empty text.
char* CopyText(const char* text) noexcept {
  return text == nullptr ? nullptr : CopyBytes(text, std::strlen(text));
}

size_t Length(const GuiString& s) noexcept { return s.isNothing() ? 0 : std::strlen(s.text()); }

// The caller must make sure that s is not nothing and that offset + count stays within its text,
// as neither is checked here.
GuiString Piece(const GuiString& s, size_t offset, size_t count) {
  return GuiString::fromOwnedBlock(CopyBytes(s.text() + offset, count));
}

}  // namespace

// A request for 0 bytes asks malloc for 1, because malloc(0) may return null and null here has to
// mean failure.
char* GuiStringAlloc(size_t n) noexcept {
  // Like operator new, give an installed out-of-memory handler its chance before failing.
  for (;;) {
    if (void* block = std::malloc(n == 0 ? 1 : n)) return static_cast<char*>(block);
    // The handler is read again on each round, since it may free memory or install another
    // handler. The loop ends when malloc succeeds, no handler is installed or the handler throws.
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) return nullptr;
    try {
      handler();
    } catch (...) {
      // A handler may throw std::bad_alloc. Letting it leave this noexcept function would end the
      // program, so it becomes a null result.
      return nullptr;
    }
  }
}

void GuiStringFree(char* block) noexcept { std::free(block); }

GuiString::GuiString(const char* text) : text_(CopyText(text)) {}

// The text ends at the first NUL in the view. Without one, find gives npos, which is larger than
// the size, so min picks the whole view. A view of the 5 bytes a, b, NUL, c, d gives n = 2.
GuiString::GuiString(std::string_view text) {
  const size_t n = std::min(text.find('\0'), text.size());
  char* block = GuiStringAlloc(n + 1);
  if (block == nullptr) return;
  if (n > 0) std::memcpy(block, text.data(), n);
  block[n] = '\0';
  text_ = block;
}

GuiString::GuiString(const GuiString& other) : text_(CopyText(other.text_)) {}

// The source is left with null, so the block keeps a single owner and the source's destructor
// frees nothing.
GuiString::GuiString(GuiString&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }

GuiString::~GuiString() { GuiStringFree(text_); }

GuiString& GuiString::operator=(const GuiString& other) {
  // Without this test a self-assignment would free the text and then copy from the freed block.
  if (this != &other) {
    GuiStringFree(text_);
    text_ = CopyText(other.text_);
  }
  return *this;
}

GuiString& GuiString::operator=(GuiString&& other) noexcept {
  if (this != &other) {
    GuiStringFree(text_);
    text_ = other.text_;
    other.text_ = nullptr;
  }
  return *this;
}

GuiString& GuiString::operator=(const char* text) {
  // The new text may lie inside the old block: copy it before freeing.
  char* copy = CopyText(text);
  GuiStringFree(text_);
  text_ = copy;
  return *this;
}

// The joined text is built in a new block before the old one is freed, so s += s works.
GuiString& GuiString::operator+=(const GuiString& other) {
  return *this = GuiStringConcat(*this, other);
}

// Takes ownership: the block must come from GuiStringAlloc, as the destructor hands it to
// GuiStringFree.
GuiString GuiString::fromOwnedBlock(char* block) noexcept {
  GuiString s;
  s.text_ = block;
  return s;
}

GuiString GuiStringFromText(const char* text) { return GuiString(text); }

void GuiStringAssignText(GuiString& target, const char* text) { target = text; }

void GuiStringAssign(GuiString& target, const GuiString& source) { target = source; }

GuiString GuiStringCopy(const GuiString& source) { return GuiString(source); }

void GuiStringDestroy(GuiString& value) { value = GuiString(); }

const char* GuiStringText(const GuiString& value) noexcept { return value.text(); }

// Reads at most n bytes, so the buffer needs no terminator. The text ends at a NUL found earlier:
// n = 8 with a NUL at index 2 copies 2 bytes into a zeroed block of 9. A null buffer or negative n
// gives nothing, n = 0 the empty text.
GuiString GuiStringFromBuffer(const char* buffer, LONG n) {
  if (buffer == nullptr || n < 0) return GuiString();
  size_t size = static_cast<size_t>(n);
  char* block = GuiStringAlloc(size + 1);
  if (block == nullptr) return GuiString();
  std::memset(block, 0, size + 1);
  const void* end = std::memchr(buffer, '\0', size);
  size_t count = end ? static_cast<size_t>(static_cast<const char*>(end) - buffer) : size;
  std::memcpy(block, buffer, count);
  return GuiString::fromOwnedBlock(block);
}

// The text must come from malloc or its relatives, because it is released with std::free after
// being copied. The caller must not use it again.
GuiString GuiStringAdopt(char* heapText) {
  GuiString s(heapText);
  std::free(heapText);
  return s;
}

GuiString GuiNothing() {
  static const GuiString nothing;
  return nothing;
}

LONG GuiTrue() noexcept { return 1; }

LONG GuiStringCompare(const GuiString& a, const GuiString& b) noexcept {
  // Nothing sorts before every text, the empty one included: nothing against "" gives 0 - 1 = -1.
  // Two nothings are equal.
  if (a.isNothing() || b.isNothing()) return (a.isNothing() ? 0 : 1) - (b.isNothing() ? 0 : 1);
  // Comparing as unsigned bytes puts values above 127 after ASCII, whether or not char is signed.
  auto p = reinterpret_cast<const unsigned char*>(a.text());
  auto q = reinterpret_cast<const unsigned char*>(b.text());
  while (*p == *q && *q != '\0') {
    ++p;
    ++q;
  }
  // Only the sign of the result has a meaning. For "ab" against "abc" the loop stops at the
  // terminator and gives 0 - 99 = -99.
  return static_cast<LONG>(*p) - static_cast<LONG>(*q);
}

LONG GuiStringEqual(const GuiString& a, const GuiString& b) noexcept {
  return GuiStringCompare(a, b) == 0;
}
LONG GuiStringNotEqual(const GuiString& a, const GuiString& b) noexcept {
  return GuiStringCompare(a, b) != 0;
}
LONG GuiStringLess(const GuiString& a, const GuiString& b) noexcept {
  return GuiStringCompare(a, b) < 0;
}
LONG GuiStringGreater(const GuiString& a, const GuiString& b) noexcept {
  return GuiStringCompare(a, b) > 0;
}
LONG GuiStringLessEqual(const GuiString& a, const GuiString& b) noexcept {
  return GuiStringCompare(a, b) <= 0;
}
LONG GuiStringGreaterEqual(const GuiString& a, const GuiString& b) noexcept {
  return GuiStringCompare(a, b) >= 0;
}

// An operand that is nothing counts as empty, so joining two nothings gives the empty text.
GuiString GuiStringConcat(const GuiString& a, const GuiString& b) {
  size_t lengthA = Length(a);
  size_t lengthB = Length(b);
  char* block = GuiStringAlloc(lengthA + lengthB + 1);
  if (block == nullptr) return GuiString();
  if (lengthA != 0) std::memcpy(block, a.text(), lengthA);
  if (lengthB != 0) std::memcpy(block + lengthA, b.text(), lengthB);
  block[lengthA + lengthB] = '\0';
  return GuiString::fromOwnedBlock(block);
}

LONG GuiLen(const GuiString& s) noexcept { return static_cast<LONG>(Length(s)); }

GuiString GuiLeft(const GuiString& s, LONG n) {
  if (s.isNothing() || n < 0) return GuiString();
  size_t length = Length(s);
  return Piece(s, 0, std::min(length, static_cast<size_t>(n)));
}

GuiString GuiRight(const GuiString& s, LONG n) {
  if (s.isNothing() || n < 0) return GuiString();
  size_t length = Length(s);
  size_t count = std::min(length, static_cast<size_t>(n));
  // For "abcde" and n = 2 the count is 2 and the offset 5 - 2 = 3, which gives "de".
  return Piece(s, length - count, count);
}

GuiString GuiMid(const GuiString& s, LONG start, LONG n) {
  // The start is unsigned: a negative start lies beyond the end of every text.
  size_t offset = static_cast<ULONG>(start);
  size_t length = Length(s);
  // The offset counts from 0 and may equal the length, which gives the empty text. Beyond it the
  // result is nothing, and length - offset below cannot wrap.
  if (s.isNothing() || n < 0 || offset > length) return GuiString();
  return Piece(s, offset, std::min(length - offset, static_cast<size_t>(n)));
}

GuiString GuiTrim(const GuiString& s) {
  if (s.isNothing()) return GuiString();
  size_t first = 0;
  // The end moves first, so a text of spaces alone shrinks to end = 0 and gives the empty text.
  // Tabs are kept.
  size_t end = Length(s);
  while (end > 0 && s.text()[end - 1] == ' ') --end;
  while (first < end && s.text()[first] == ' ') ++first;
  return Piece(s, first, end - first);
}

GuiString GuiRTrim(const GuiString& s) {
  if (s.isNothing()) return GuiString();
  size_t end = Length(s);
  while (end > 0 && s.text()[end - 1] == ' ') --end;
  return Piece(s, 0, end);
}

GuiString GuiUCase(const GuiString& s) {
  char* block = CopyText(s.text());
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char. A
  // null block skips the loop and gives nothing.
  for (char* p = block; p != nullptr && *p != '\0'; ++p)
    *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return GuiString::fromOwnedBlock(block);
}

LONG GuiInStr(const GuiString& s, const GuiString& t, LONG start) noexcept {
  // A negative start lies beyond the end, as in GuiMid.
  if (s.isNothing() || t.isNothing() || start < 0) return -1;
  size_t lengthS = Length(s);
  size_t lengthT = Length(t);
  // Must come before the loop, where lengthS - lengthT would otherwise wrap to a huge bound.
  if (lengthT > lengthS) return -1;
  for (size_t offset = static_cast<size_t>(start); offset <= lengthS - lengthT; ++offset) {
    // Offsets count from 0: "an" in "banana" from start 2 is found at 3. An empty t matches at
    // start itself, if start is not past the end.
    if (std::memcmp(s.text() + offset, t.text(), lengthT) == 0) return static_cast<LONG>(offset);
  }
  return -1;
}

GuiString GuiChr(LONG code) {
  // The low byte alone counts, so 321 gives "A" just as 65 does. A zero byte gives the empty text.
  char text[2] = {static_cast<char>(code & 0xFF), '\0'};
  return GuiString(text);
}

LONG GuiAsc(const GuiString& s) noexcept {
  return s.isNothing() ? 0 : static_cast<unsigned char>(s.text()[0]);
}

GuiString GuiStr(LONG number) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(number));
  return GuiString(text);
}

// The cast picks the LONG overload; without it the function would call itself without end.
GuiString GuiStr(SHORT number) { return GuiStr(static_cast<LONG>(number)); }

GuiString GuiRepeatChar(const GuiString& s, LONG n) {
  // A negative count gives the empty text.
  if (s.isNothing()) return GuiString();
  // Repeats the first character only: "xy" with n = 3 gives "xxx". An empty s has none, so it
  // gives the empty text.
  size_t count = n > 0 && s.text()[0] != '\0' ? static_cast<size_t>(n) : 0;
  char* block = GuiStringAlloc(count + 1);
  if (block == nullptr) return GuiString();
  std::memset(block, s.text()[0], count);
  block[count] = '\0';
  return GuiString::fromOwnedBlock(block);
}

GuiString GuiRepeatChar(LONG n, const GuiString& s) { return GuiRepeatChar(s, n); }
