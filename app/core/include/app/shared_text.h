// SharedText: a text global that several threads write and read (the running
// procedure's and routine's names, the error context). Every assignment and every copy
// happens under the text's own lock, so a reader on one thread never meets a text that a
// writer on another thread has just freed.
#pragma once
#include <cstddef>
#include <mutex>

#include "gui/string.h"

class SharedText {
 public:
  SharedText() = default;
  SharedText(const SharedText&) = delete;
  SharedText& operator=(const SharedText&) = delete;

  SharedText& operator=(GuiString value);
  SharedText& operator=(const char* value) { return *this = GuiString(value); }

  // A copy of the text as it stands.
  GuiString value() const;
  operator GuiString() const { return value(); }  // NOLINT: read like the plain text it stands for

  // Copies the text into buffer (at most size - 1 bytes and a NUL) without the heap and
  // without waiting, for the exception report; "" when another thread is changing it.
  void CopyTo(char* buffer, size_t size) const noexcept;

 private:
  mutable std::mutex lock_;
  GuiString text_;
};
