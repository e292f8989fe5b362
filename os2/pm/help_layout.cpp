// Breaks a panel's blocks into lines: words fill a line up to the width (a word wider
// than the line gets a line of its own), kept lines stay as written.
#include "help_layout.h"

#include <algorithm>

namespace os2pm::help {
namespace {

using os2help::Block;
using os2help::BlockKind;

// Turns a panel into positioned runs of text, measuring in pels from the top left of the page.
// LayOutPanel opens each line with Begin, fills it through PlaceAt, Word or Text, and closes it
// with End. LineBuilder carries the running x and y and appends finished lines to the Layout, so
// their tops come out in ascending order. Links are numbered as their spans are met.
constexpr LONG kMargin = 8;

// Gap has to come before Begin, because Begin stamps the current y into the line. The measure
// function is held by reference and must outlive the builder.
class LineBuilder {
 public:
  LineBuilder(Layout& layout, LONG width, const MeasureText& measure)
      : layout_(layout), width_(width), measure_(measure) {}

  void Begin(LONG indent) {
    indent_ = indent;
    x_ = indent;
    line_ = Line{y_, {}};
  }
  void Gap(LONG pels) { y_ += pels; }
  // Places text at x (markers before an item's indent).
  void PlaceAt(LONG x, const std::string& text, uint8_t style) {
    line_.runs.push_back(Run{x, measure_(text, style), text, style, -1});
  }
  void Word(const std::string& word, const std::string& blankBefore, uint8_t style, int link) {
    const LONG w = measure_(word, style);
    const LONG blank = blankBefore.empty() || x_ == indent_ ? 0 : measure_(blankBefore, style);
    // A line's first word is never wrapped, so a word too wide cannot loop. With width 200 the
    // limit is 192: at x 150, a blank of 5 and a word of 40 reach 195, so the word moves to a new
    // line and its blank is dropped.
    if (x_ > indent_ && x_ + blank + w > width_ - kMargin) {
      End();
      Begin(indent_);
    }
    const LONG lead = x_ == indent_ ? 0 : blank;
    Append(lead ? blankBefore + word : word, x_, lead + w, style, link);
    x_ += lead + w;
  }
  void Text(const std::string& text, uint8_t style, int link) {
    Append(text, x_, measure_(text, style), style, link);
    x_ += measure_(text, style);
  }
  void End() {
    layout_.lines.push_back(std::move(line_));
    y_ += layout_.lineHeight;
    line_ = Line{y_, {}};
  }
  LONG y() const { return y_; }

 private:
  // Joins a piece to the line's last run when style and link are the same.
  void Append(const std::string& text, LONG x, LONG w, uint8_t style, int link) {
    if (!line_.runs.empty()) {
      Run& last = line_.runs.back();
      // The pieces must also touch, which keeps a list marker apart from the item's text.
      if (last.style == style && last.link == link && last.x + last.width == x) {
        last.text += text;
        last.width += w;
        return;
      }
    }
    line_.runs.push_back(Run{x, w, text, style, link});
  }

  Layout& layout_;
  LONG width_;
  const MeasureText& measure_;
  LONG indent_ = 0, x_ = 0, y_ = 0;
  Line line_;
};

// True when no half-line gap goes above the block. Neighbouring kLines blocks stay together, so a
// contents page of one-line blocks reads as a solid list.
bool FollowsClosely(const Block& b, const Block* previous) {
  if (!previous) return false;
  const bool item = b.kind == BlockKind::kBullet || b.kind == BlockKind::kNumbered;
  const bool prevItem =
      previous->kind == BlockKind::kBullet || previous->kind == BlockKind::kNumbered;
  return (item && prevItem) || b.kind == BlockKind::kDefinition ||
         (b.kind == BlockKind::kLines && previous->kind == BlockKind::kLines);
}

}  // namespace

Layout LayOutPanel(const os2help::Panel& panel, LONG width, LONG lineHeight,
                   const MeasureText& measure) {
  Layout layout;
  layout.lineHeight = std::max<LONG>(1, lineHeight);
  const LONG step = std::max<LONG>(measure("MMM", os2help::kPlain), 12);
  LineBuilder lines(layout, width, measure);
  lines.Gap(kMargin / 2);
  lines.Begin(kMargin);
  lines.Text(panel.title, os2help::kBold, -1);
  lines.End();
  const Block* previous = nullptr;
  for (const Block& b : panel.blocks) {
    if (!FollowsClosely(b, previous)) lines.Gap(layout.lineHeight / 2);
    previous = &b;
    // With a step of 30, a definition at depth 1 starts at 8 + 30 + 30 = 68.
    LONG indent = kMargin + step * b.depth + (b.kind == BlockKind::kDefinition ? step : 0);
    lines.Begin(indent);
    if (b.kind == BlockKind::kBullet)
      lines.PlaceAt(indent - step / 2 - measure("\xE2\x80\xA2", 0) / 2, "\xE2\x80\xA2", 0);
    if (b.kind == BlockKind::kNumbered) {
      const std::string number = std::to_string(b.number) + ".";
      lines.PlaceAt(std::max(kMargin, indent - measure(number + " ", 0)), number, 0);
    }
    for (const os2help::Span& span : b.spans) {
      int link = -1;
      if (span.link != os2help::LinkKind::kNone) {
        // Pieces of a link wrapped over several lines share this one index.
        link = int(layout.links.size());
        layout.links.push_back({span.link, span.linkRes});
      }
      if (b.kind == BlockKind::kLines) {
        size_t start = 0;
        // The text after the last newline stays on the open line: "a\nb" followed by a span "c"
        // gives the lines "a" and "bc".
        for (size_t nl; (nl = span.text.find('\n', start)) != std::string::npos; start = nl + 1) {
          lines.Text(span.text.substr(start, nl - start), span.style, link);
          lines.End();
          lines.Begin(indent);
        }
        lines.Text(span.text.substr(start), span.style, link);
        continue;
      }
      // Words and the blanks before them.
      size_t pos = 0;
      while (pos < span.text.size()) {
        const size_t wordStart = span.text.find_first_not_of(' ', pos);
        const std::string blank = span.text.substr(
            pos, (wordStart == std::string::npos ? span.text.size() : wordStart) - pos);
        if (wordStart == std::string::npos) {
          // Trailing blanks go in with an empty word, so that x moves on and the next span's first
          // word stands apart.
          lines.Word("", blank, span.style, link);
          break;
        }
        const size_t wordEnd = std::min(span.text.find(' ', wordStart), span.text.size());
        lines.Word(span.text.substr(wordStart, wordEnd - wordStart), blank, span.style, link);
        pos = wordEnd;
      }
    }
    lines.End();
  }
  layout.height = lines.y() + kMargin;
  return layout;
}

}  // namespace os2pm::help
