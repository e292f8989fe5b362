// Text globals shared by threads.
#include "app/shared_text.h"

#include <cstring>
#include <utility>

SharedText& SharedText::operator=(GuiString value) {
  {
    std::lock_guard guard(lock_);
    std::swap(text_, value);
  }
  return *this;  // the old text is freed here, outside the lock
}

GuiString SharedText::value() const {
  std::lock_guard guard(lock_);
  return text_;
}

void SharedText::CopyTo(char* buffer, size_t size) const noexcept {
  if (size == 0) return;
  buffer[0] = '\0';
  std::unique_lock guard(lock_, std::try_to_lock);
  if (!guard.owns_lock() || text_.isNothing()) return;
  std::strncpy(buffer, text_.text(), size - 1);
  buffer[size - 1] = '\0';
}
