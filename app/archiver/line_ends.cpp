/*
 * Converts text between bare LF and CR LF line ends in one pass over its bytes; Nothing comes back
 * as an empty text.
 */
#include "archiver/line_ends.h"

#include <string>

GuiString WithLfLineEnds(const GuiString& text) {
  if (text.isNothing()) return GuiString("");
  std::string out;
  const char* bytes = text.text();
  const LONG length = GuiLen(text);
  for (LONG i = 0; i < length; ++i) {
    if (bytes[i] == '\r' && i + 1 < length && bytes[i + 1] == '\n') continue;
    out += bytes[i];
  }
  return GuiString(out);
}

GuiString WithCrLfLineEnds(const GuiString& text) {
  if (text.isNothing()) return GuiString("");
  std::string out;
  const char* bytes = text.text();
  for (LONG i = 0; i < GuiLen(text); ++i) {
    // An LF already behind a CR gets no second one, so converting twice changes nothing.
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
    out += bytes[i];
  }
  return GuiString(out);
}
