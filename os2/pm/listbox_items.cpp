// The items of a list box, their selection bits and the 32-bit index convention.
#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>

#include "listbox.h"

namespace os2pm {

namespace {

// PM's 16-bit LIT_ values as MPFROMSHORT carries them.
constexpr ULONG kLit16First = 0xFFFC;

// Values 0xFFFC to 0xFFFF could be either a 16-bit special code or a real index, and the item
// count decides. With 10 items 0xFFFF becomes -1; with 70000 items it stays 65535. A full 32-bit
// 0xFFFFFFFF skips the test and becomes -1 by the plain cast.
LONG FromLow32(ULONG value, LONG count) {
  if (value >= kLit16First && value <= 0xFFFF && LONG(value) >= count) return LONG(SHORT(value));
  return LONG(value);
}

int CompareNoCase(const char* a, const char* b) { return strcasecmp(a, b); }

// The cast to unsigned char matters: toupper is undefined for negative char values, which bytes
// above 0x7F would give where char is signed.
std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

LONG IndexFromMp(MPARAM mp, LONG count) { return FromLow32(LONGFROMMP(mp), count); }

// An index too large for 16 bits has its high part in the upper 32 bits of mp: upper 1 with half 5
// gives 65541. If the upper part is zero, the half alone is read under the 16-bit convention of
// FromLow32.
LONG PackedIndexFromMp(MPARAM mp, bool highHalf, LONG count) {
  const auto raw = reinterpret_cast<ULONG_PTR>(mp);
  const ULONG half = highHalf ? SHORT2FROMMP(mp) : SHORT1FROMMP(mp);
  // Widened before the shift, since shifting a 32-bit pointer value by 32 would be undefined.
  const ULONG upper = ULONG(uint64_t(raw) >> 32);
  if (upper == 0) return FromLow32(half, count);
  return LONG((upper << 16) | half);
}

// Returns true only if the bit changed, which keeps set_ exact without a recount. The caller must
// pass an index inside the list; 70 lands in word 1, bit 6.
bool SelectionBits::assign(LONG i, bool on) {
  uint64_t& word = words_[size_t(i) >> 6];
  const uint64_t bit = uint64_t(1) << (i & 63);
  if (bool(word & bit) == on) return false;
  word ^= bit;
  set_ += on ? 1 : -1;
  return true;
}

// Sets a to b, both included, and returns how many bits were newly set. Needs 0 <= a <= b < size_.
// For 60 to 70, word 0 gets bits 60 to 63 and word 1 bits 0 to 6.
LONG SelectionBits::setRange(LONG a, LONG b) {
  LONG changed = 0;
  for (size_t w = size_t(a) >> 6; w <= size_t(b) >> 6; ++w) {
    const LONG base = LONG(w * 64);
    const int low = a > base ? a - base : 0;
    const int high = b < base + 63 ? b - base : 63;
    const uint64_t mask = (~uint64_t(0) >> (63 - high)) & (~uint64_t(0) << low);
    // Counted before the OR below, or bits already set could not be told from new ones.
    changed += std::popcount(mask & ~words_[w]);
    words_[w] |= mask;
  }
  set_ += changed;
  return changed;
}

// Adds one clear bit. A new word is needed only when size_ is a multiple of 64; otherwise the next
// bit of the last word is already zero, because insert and erase keep the bits past size_ clear.
void SelectionBits::append() {
  if ((size_ & 63) == 0) words_.push_back(0);
  ++size_;
}

void SelectionBits::insert(LONG i) {
  append();
  // Shift every bit from i up by one, the highest word first.
  const size_t first = size_t(i) >> 6;
  // Each word takes the top bit of its lower neighbour, so that neighbour must not have been
  // shifted yet.
  for (size_t w = words_.size() - 1; w > first; --w)
    words_[w] = (words_[w] << 1) | (words_[w - 1] >> 63);
  // Bits below i stay put and bit i comes out clear: word 1011 (binary) with i = 1 becomes 10101.
  // When i is a multiple of 64 the mask is 0 and the whole word moves.
  const uint64_t lowMask = (uint64_t(1) << (i & 63)) - 1;
  const uint64_t low = words_[first] & lowMask;
  words_[first] = ((words_[first] & ~lowMask) << 1) | low;
}

// A run in the middle is built in one pass instead of shifting all words n times.
void SelectionBits::insert(LONG i, LONG n) {
  if (n <= 0) return;
  if (i == size_) {
    for (LONG k = 0; k < n; ++k) append();
    return;
  }
  // The bits from i on move up by n: the words are built anew, a run of n clear bits at i.
  SelectionBits moved;
  moved.words_.reserve((size_t(size_) + size_t(n) + 63) / 64);
  for (LONG k = 0; k < size_ + n; ++k) moved.append();
  // Visits only the set bits; with i = 3 and n = 2, bit 5 lands on 7 and bit 2 stays. assign also
  // rebuilds the count in moved.
  for (LONG b = next(-1); b >= 0; b = next(b)) moved.assign(b < i ? b : b + n, true);
  *this = std::move(moved);
}

// The count is corrected first, while bit i can still be read.
void SelectionBits::erase(LONG i) {
  if (test(i)) --set_;
  const size_t first = size_t(i) >> 6;
  const uint64_t lowMask = (uint64_t(1) << (i & 63)) - 1;
  const uint64_t low = words_[first] & lowMask;
  // The right shift drops old bit i onto i - 1, where the mask removes it: word 1011 (binary) with
  // i = 1 becomes 101.
  words_[first] = ((words_[first] >> 1) & ~lowMask) | low;
  for (size_t w = first + 1; w < words_.size(); ++w) {
    words_[w - 1] |= (words_[w] & 1) << 63;
    words_[w] >>= 1;
  }
  --size_;
  // A last word left without items goes, because append pushes a fresh word at the same boundary.
  if ((size_ & 63) == 0) words_.pop_back();
}

// Deselects everything but keeps size_, unlike reset, which also forgets the items.
void SelectionBits::clear() {
  std::fill(words_.begin(), words_.end(), 0);
  set_ = 0;
}

void SelectionBits::reset() {
  words_.clear();
  size_ = 0;
  set_ = 0;
}

// Finds the first set bit strictly after the given index, or -1. Start with -1 and feed each
// result back to walk the selection in ascending order.
LONG SelectionBits::next(LONG after) const {
  if (set_ == 0) return -1;
  const LONG from = after < 0 ? 0 : after + 1;
  if (from >= size_) return -1;
  size_t w = size_t(from) >> 6;
  uint64_t bits = words_[w] & (~uint64_t(0) << (from & 63));
  while (bits == 0) {
    if (++w >= words_.size()) return -1;
    bits = words_[w];
  }
  const LONG found = LONG(w * 64 + size_t(std::countr_zero(bits)));
  return found < size_ ? found : -1;
}

// The block comes from malloc because the destructor uses free, and adopted blocks share that
// path. Empty text allocates nothing.
ItemText::ItemText(std::string_view text) {
  if (text.empty()) return;
  block_ = static_cast<char*>(std::malloc(text.size() + 1));
  if (block_ == nullptr) throw std::bad_alloc();
  std::memcpy(block_, text.data(), text.size());
  block_[text.size()] = '\0';
  size_ = text.size();
}

// Takes ownership without copying, so the block must be NUL-terminated and releasable with free. A
// null block gives an empty text.
ItemText ItemText::Adopt(char* block) noexcept {
  ItemText text;
  text.block_ = block;
  text.size_ = block != nullptr ? std::strlen(block) : 0;
  return text;
}

// The source is emptied so that the block is not freed twice; without the self test, the object
// would free the text it is about to keep.
ItemText& ItemText::operator=(ItemText&& other) noexcept {
  if (this != &other) {
    std::free(block_);
    block_ = other.block_;
    size_ = other.size_;
    other.block_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

ItemText::~ItemText() { std::free(block_); }

// longest_ only grows here, so after a shorter replacement it is an upper bound, not the exact
// maximum.
void ListItems::setText(LONG i, std::string text) {
  longest_ = std::max(longest_, text.size());
  items_[size_t(i)].text = ItemText(text);
}

// A binary search, so the items must already be in the requested order, ignoring case. Adding "b"
// to A, B, C ascending gives 2.
LONG ListItems::SortedPosition(std::string_view text, bool ascending) const {
  // After the items that sort equal, so equal texts keep the order they came in.
  const std::string key(text);
  auto it = ascending ? std::upper_bound(items_.begin(), items_.end(), key,
                                         [](const std::string& t, const ListItem& item) {
                                           return CompareNoCase(t.c_str(), item.text.c_str()) < 0;
                                         })
                      : std::upper_bound(items_.begin(), items_.end(), key,
                                         [](const std::string& t, const ListItem& item) {
                                           return CompareNoCase(t.c_str(), item.text.c_str()) > 0;
                                         });
  return LONG(it - items_.begin());
}

// Returns the index actually used, which for a sorted insert the caller cannot know beforehand, or
// an error code with the list unchanged.
LONG ListItems::insert(LONG at, std::string text) {
  if (at == LIT_END) {
    at = count();
  } else if (at == LIT_SORTASCENDING || at == LIT_SORTDESCENDING) {
    at = SortedPosition(text, at == LIT_SORTASCENDING);
  } else if (at < 0 || at > count()) {
    return LIT_ERROR;
  }
  // Indexes are LONG, so the count may not pass 0x7FFFFFFF.
  if (count() == 0x7FFFFFFF) return LIT_MEMERROR;
  longest_ = std::max(longest_, text.size());
  if (at == count()) {
    items_.push_back(ListItem{ItemText(text), 0});
    selection_.append();
  } else {
    items_.insert(items_.begin() + at, ListItem{ItemText(text), 0});
    selection_.insert(at);
  }
  return at;
}

// Inserts a run in the order given; LIT_END is the one special position resolved here. A null
// array or a null entry yields empty texts.
LONG ListItems::insert(LONG at, const PCSZ* texts, ULONG n) {
  if (at == LIT_END) at = count();
  if (at < 0 || at > count()) return LIT_ERROR;
  if (n > ULONG(0x7FFFFFFF - count())) return LIT_MEMERROR;
  const auto item = [&](ULONG i) {
    const PCSZ text = texts != nullptr ? texts[i] : nullptr;
    return ListItem{ItemText(text != nullptr ? std::string_view(text) : std::string_view()), 0};
  };
  if (at == count()) {
    // Made in place at the end; a failure takes back what this run added.
    items_.reserve(items_.size() + n);
    try {
      for (ULONG i = 0; i < n; ++i) items_.push_back(item(i));
    } catch (...) {
      // at equals the old count here, so this drops exactly the items added so far.
      items_.resize(size_t(at));
      throw;
    }
  } else {
    // The texts are made aside first, so a failed allocation among them leaves the list untouched.
    std::vector<ListItem> added;
    added.reserve(n);
    for (ULONG i = 0; i < n; ++i) added.push_back(item(i));
    items_.insert(items_.begin() + at, std::make_move_iterator(added.begin()),
                  std::make_move_iterator(added.end()));
  }
  for (LONG i = at; i < at + LONG(n); ++i)
    longest_ = std::max(longest_, items_[size_t(i)].text.size());
  selection_.insert(at, LONG(n));
  return at;
}

// Like the run insert, but adopts the caller's blocks instead of copying. On an error return or an
// exception the caller still owns all of them.
LONG ListItems::take(LONG at, char** blocks, ULONG n) {
  if (at == LIT_END) at = count();
  if (at < 0 || at > count()) return LIT_ERROR;
  if (n > ULONG(0x7FFFFFFF - count())) return LIT_MEMERROR;
  // Everything that can fail comes before the first block is taken.
  items_.reserve(items_.size() + n);
  // Empty placeholders open the gap in the middle; the texts are moved into them later.
  std::vector<ListItem> room(at == count() ? 0 : n);
  const auto first = items_.begin() + at;
  if (at == count()) {
    items_.resize(items_.size() + n);
  } else {
    items_.insert(first, std::make_move_iterator(room.begin()),
                  std::make_move_iterator(room.end()));
  }
  try {
    selection_.insert(at, LONG(n));
  } catch (...) {
    items_.erase(items_.begin() + at, items_.begin() + at + LONG(n));
    throw;
  }
  // Adopt and the move assignment are noexcept, so the handover cannot stop halfway. Each slot is
  // nulled to show that its block has changed hands.
  for (ULONG i = 0; i < n; ++i) {
    ItemText& text = items_[size_t(at) + i].text;
    text = ItemText::Adopt(blocks[i]);
    blocks[i] = nullptr;
    longest_ = std::max(longest_, text.size());
  }
  return at;
}

void ListItems::erase(LONG i) {
  items_.erase(items_.begin() + i);
  selection_.erase(i);
  if (items_.empty()) longest_ = 0;
}

// The counterpart of take: hands out the texts and empties the list. n must match the count
// exactly, and this is checked before any block is released.
bool ListItems::give(char** blocks, ULONG n) {
  if (blocks == nullptr || n != ULONG(count())) return false;
  for (ULONG i = 0; i < n; ++i) blocks[i] = items_[i].text.release();
  clear();
  return true;
}

void ListItems::clear() {
  // The items' own storage goes with them: a long list emptied keeps none of it.
  std::vector<ListItem>().swap(items_);
  selection_.reset();
  longest_ = 0;
}

// Never selects keep; it only spares it if it was selected already. Returns false when nothing had
// to change, and -1 deselects all.
bool ListItems::deselectAllBut(LONG keep) {
  const bool keepWasSelected = keep >= 0 && selection_.test(keep);
  const LONG before = selection_.count();
  if (before == (keepWasSelected ? 1 : 0)) return false;
  selection_.clear();
  if (keepWasSelected) selection_.assign(keep, true);
  return true;
}

// Begins after start, wraps round and tries start itself last: with 5 items and start 2 the order
// is 3, 4, 0, 1, 2. A start outside the list begins at 0.
LONG ListItems::search(const std::string& what, ULONG lssFlags, LONG start) const {
  const LONG n = count();
  if (n == 0) return LIT_NONE;
  const bool exactCase = (lssFlags & LSS_CASESENSITIVE) != 0;
  const std::string needle = exactCase ? what : Upper(what);
  const auto matches = [&](const ItemText& item) {
    const std::string hay = exactCase ? std::string(item.view()) : Upper(std::string(item.view()));
    // Substring wins if both flags are given; with neither, the whole text must match.
    if (lssFlags & LSS_SUBSTRING) return hay.find(needle) != std::string::npos;
    if (lssFlags & LSS_PREFIX) return hay.compare(0, needle.size(), needle) == 0;
    return hay == needle;
  };
  const LONG first = (start < 0 || start >= n) ? 0 : start + 1;
  for (LONG k = 0; k < n; ++k) {
    const LONG i = (first + k) % n;
    if (matches(items_[size_t(i)].text)) return i;
  }
  return LIT_NONE;
}

}  // namespace os2pm
