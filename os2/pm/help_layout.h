// Laying out a help panel: its title and blocks broken into lines that fit a width,
// with list markers, indents and the link each run of text belongs to.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "help_file.h"
#include "os2/pmwin.h"

namespace os2pm::help {

struct Run {
  LONG x = 0;
  LONG width = 0;
  std::string text;
  uint8_t style = os2help::kPlain;
  int link = -1;  // index into Layout::links, -1 for plain text
};

struct Line {
  LONG top = 0;  // distance of the line's top from the top of the page
  std::vector<Run> runs;
};

struct LinkTarget {
  os2help::LinkKind kind;
  uint16_t res;
};

struct Layout {
  LONG lineHeight = 1;
  LONG height = 0;  // of the whole page
  std::vector<Line> lines;
  std::vector<LinkTarget> links;
};

// The width of a text in a style, in pels.
using MeasureText = std::function<LONG(const std::string& text, uint8_t style)>;

Layout LayOutPanel(const os2help::Panel& panel, LONG width, LONG lineHeight,
                   const MeasureText& measure);

}  // namespace os2pm::help
