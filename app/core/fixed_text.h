// A text built in a caller's fixed buffer, without the heap: for code that runs inside a
// fault (the exception report). Appends beyond the buffer are cut; the text stays
// NUL-terminated.
#pragma once
#include <cstddef>
#include <cstdint>

class FixedText {
 public:
  FixedText(char* buffer, size_t size) : buffer_(buffer), size_(size) {
    if (size_ != 0) buffer_[0] = '\0';
  }

  const char* text() const { return buffer_; }
  size_t length() const { return length_; }

  FixedText& Append(const char* text, size_t limit = SIZE_MAX) {
    for (size_t i = 0; text != nullptr && i < limit && text[i] != '\0'; ++i) Put(text[i]);
    return *this;
  }

  // Lower-case hexadecimal without leading zeros, or with at least `width` digits.
  FixedText& AppendHex(uint64_t value, int width = 1, bool upper = false) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[16];
    int n = 0;
    do {
      reversed[n++] = digits[value & 0xF];
      value >>= 4;
    } while (value != 0);
    for (int i = n; i < width && i < 16; ++i) Put('0');
    while (n > 0) Put(reversed[--n]);
    return *this;
  }

  // Decimal, with leading zeros up to `width` digits.
  FixedText& AppendDecimal(int64_t value, int width = 1) {
    uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    if (value < 0) Put('-');
    char reversed[20];
    int n = 0;
    do {
      reversed[n++] = char('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    for (int i = n; i < width && i < 20; ++i) Put('0');
    while (n > 0) Put(reversed[--n]);
    return *this;
  }

 private:
  void Put(char c) {
    if (length_ + 1 >= size_) return;
    buffer_[length_++] = c;
    buffer_[length_] = '\0';
  }

  char* buffer_;
  size_t size_;
  size_t length_ = 0;
};
