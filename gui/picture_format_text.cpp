// The text layout of picture formats.
#include <algorithm>
#include <new>

#include "gui/picture_format.h"

namespace {

bool IsTextPlaceholder(LONG code) { return code == GUIPIC_BLANK || code == GUIPIC_CHAR; }

// Walks the section from its last token to its first, taking the text's characters from its
// end, or with "!" from the first token to the last, taking them from the start. The outermost
// placeholder takes every character still left; what no placeholder took is put beyond it.
bool Fill(GuiPictureBuffer& buffer, const GuiPictureSection& section, std::string_view text,
          LONG placeholders, bool fromLeft) {
  auto put = [&](std::string_view piece) {
    return fromLeft ? buffer.append(piece) : buffer.prepend(piece);
  };
  auto take = [&](size_t n) {
    std::string_view piece = fromLeft ? text.substr(0, n) : text.substr(text.size() - n);
    text = fromLeft ? text.substr(n) : text.substr(0, text.size() - n);
    return piece;
  };
  size_t count = section.tokens.size();
  for (size_t k = 0; k < count; ++k) {
    const GuiPictureToken& token = section.tokens[fromLeft ? k : count - 1 - k];
    if (!buffer.roomForToken()) return false;
    if (token.code == GUIPIC_LITERAL) {
      if (!put(token.literal)) return false;
    } else if (IsTextPlaceholder(token.code)) {
      size_t n = placeholders-- == 1 ? text.size() : std::min<size_t>(1, text.size());
      if (!put(n == 0 && token.code == GUIPIC_BLANK ? std::string_view(" ") : take(n)))
        return false;
    }
  }
  return put(text);
}

std::optional<std::string> LayoutText(const GuiPictureSection* section, std::string_view text) {
  GuiPictureBuffer buffer;
  if (section == nullptr || section->tokens.empty()) {
    if (!buffer.append(text)) return std::nullopt;
    return buffer.text();
  }
  LONG placeholders = 0;
  bool leftToRight = false;
  for (const GuiPictureToken& token : section->tokens) {
    if (IsTextPlaceholder(token.code)) ++placeholders;
    if (token.code == GUIPIC_LEFTTORIGHT) leftToRight = true;
  }
  if (!Fill(buffer, *section, text, placeholders, leftToRight)) return std::nullopt;
  return buffer.text();
}

}  // namespace

LONG GuiFormatTextPicture(char** out, LONG maxLength, const char* picture, const char* text) {
  if (out != nullptr) *out = nullptr;
  if (out == nullptr || maxLength < 0) return GUIFMT_BADARGUMENT;
  try {
    GuiPicture sections;
    if (LONG rc = GuiParsePicture(picture, sections); rc != GUIFMT_OK) return rc;
    bool present = text != nullptr && text[0] != '\0';
    const auto& chosen = sections[present ? 0 : 1];
    return GuiPictureResult(out, maxLength,
                            LayoutText(chosen ? &*chosen : nullptr, present ? text : ""));
  } catch (const std::bad_alloc&) {
    return GUIFMT_NOMEMORY;
  }
}
