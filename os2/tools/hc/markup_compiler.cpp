// Builds the panels of a help source from its tags and text, checking that every list,
// emphasis, link and example is ended where the markup says and that links reach panels.
#include "markup_compiler.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "markup_lexer.h"

namespace hc {
namespace {

using os2help::Block;
using os2help::BlockKind;
using os2help::LinkKind;
using os2help::Panel;
using os2help::Span;

// An empty string counts as blank too, as all_of is true for an empty range. The cast to unsigned
// char in the lambda's parameter keeps bytes above 127 valid for isspace.
bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// Text of nothing but white space gives an empty string, which Heading and the index tags then
// refuse as missing text.
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Runs of white space (line ends too) become one blank.
std::string Collapse(const std::string& s) {
  // A run is only remembered when it is met and written before the next character or at the end,
  // so one at either edge survives as a single blank: " a \n b" becomes " a b". The edges matter
  // because the words may go on beyond a tag, as in "see :hp2.this"; Append and EndBlock drop the
  // blanks that turn out to be surplus.
  std::string out;
  bool blank = false;
  for (unsigned char c : s) {
    if (std::isspace(c)) {
      blank = true;
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += char(c);
  }
  if (blank) out += ' ';
  return out;
}

// Maps the digit of an ":hpN." tag to style bits, with 0 for text outside any emphasis. The table
// is indexed without a check, so n must be 0 to 9; the lexer's set of known tags admits only the
// digits 1 to 9.
uint8_t HighlightStyle(int n) {
  static constexpr uint8_t kStyles[10] = {
      0,
      os2help::kItalic,
      os2help::kBold,
      os2help::kBold | os2help::kItalic,
      os2help::kPlain,
      os2help::kUnderline,
      os2help::kUnderline | os2help::kItalic,
      os2help::kUnderline | os2help::kBold,
      os2help::kPlain,
      os2help::kPlain,
  };
  return kStyles[n];
}

// One list still open. Nested lists form a stack, and each keeps its own counter, so an inner
// ":ol." starts at 1 and the outer one carries on where it stopped.
struct OpenList {
  std::string tag;  // "ul", "ol" or "dl"
  int line;
  uint16_t counter = 0;
};

// The link between ":link." and ":elink.". A link by name keeps res at 0 and carries its refid;
// Finish fills in the number once the panels are known.
struct OpenLink {
  LinkKind kind;
  uint16_t res = 0;
  std::string refid;
  int line;
  bool hasText = false;
  std::optional<std::pair<size_t, size_t>> span;  // block and span its text goes to
};

// A link by name, resolved when every panel is known.
struct NamedLink {
  // Positions are kept rather than pointers, since the vectors of panels, blocks and spans grow
  // while the source is read and may move their elements.
  size_t panel, block, span;
  std::string refid;
  int line;
};

// Takes the lexer's items in source order and grows the document at its end: text goes to the last
// block of the last panel. Links are recorded on the way and checked in Finish, because a link may
// name a panel that comes later. Any fault throws, and the half-built document goes away with the
// builder.
class Builder {
 public:
  void Tag(const Item& tag);
  void Text(const Item& text);
  os2help::Document Finish(int line);

 private:
  // Marked noreturn because callers go on to use what they have just checked, such as an iterator
  // or the open link, without a return of their own.
  [[noreturn]] void Fail(int line, const std::string& message) const {
    throw MarkupError(line, message);
  }
  void RequireStarted(const Item& item) const;
  void RequirePanel(const Item& item) const;
  void RequireAllEnded(const Item& item) const;
  void Heading(const Item& tag);
  void StartBlock(BlockKind kind, uint16_t number = 0);
  void EndBlock();
  void Append(const std::string& text);
  void ListItem(const Item& tag);
  void EndList(const Item& tag);
  void Link(const Item& tag);
  void EndLink(const Item& tag);
  uint16_t ResAttribute(const Item& tag) const;
  // Needs at least one panel, as back() of an empty vector is undefined. Tag handlers call
  // RequirePanel first, and Text tests for it itself.
  Panel& panel() { return doc_.panels.back(); }

  os2help::Document doc_;
  bool started_ = false, ended_ = false;
  // True while the last block of the last panel still takes text. When false, the next text that
  // is not blank opens a paragraph of its own.
  bool hasBlock_ = false;
  std::vector<OpenList> lists_;
  int highlight_ = 0, highlightLine_ = 0;
  std::optional<OpenLink> link_;
  // skipLineEnd_ is set by ":lines." or ":xmp." and holds for the first text after the tag only.
  bool inLines_ = false, skipLineEnd_ = false;
  int linesLine_ = 0;
  std::string linesTag_;
  std::vector<std::pair<uint16_t, int>> resLinks_;  // res and line of every res= link
  std::vector<NamedLink> namedLinks_;
  // Runs parallel to doc_.panels: entry i is the line of panel i's heading, so the two must be
  // pushed together.
  std::vector<int> panelLines_;
};

void Builder::RequireStarted(const Item& item) const {
  if (!started_) Fail(item.line, "':" + item.name + ".' before ':userdoc.'");
  if (ended_) Fail(item.line, "':" + item.name + ".' after ':euserdoc.'");
}

void Builder::RequirePanel(const Item& item) const {
  RequireStarted(item);
  if (doc_.panels.empty()) Fail(item.line, "':" + item.name + ".' before the first heading");
}

// Lists, emphasis, links and examples do not reach past a heading or the end.
void Builder::RequireAllEnded(const Item& item) const {
  const std::string where = " is not ended before ':" + item.name + ".'";
  // The checks go from link to emphasis to example to list, so with several left open just the
  // first of these is reported. For lists it is the innermost.
  if (link_) Fail(item.line, "':link.' of line " + std::to_string(link_->line) + where);
  if (highlight_)
    Fail(item.line, "':hp" + std::to_string(highlight_) + ".' of line " +
                        std::to_string(highlightLine_) + where);
  if (inLines_)
    Fail(item.line, "':" + linesTag_ + ".' of line " + std::to_string(linesLine_) + where);
  if (!lists_.empty())
    Fail(item.line,
         "':" + lists_.back().tag + ".' of line " + std::to_string(lists_.back().line) + where);
}

uint16_t Builder::ResAttribute(const Item& tag) const {
  const std::string& text = tag.attrs.at("res");
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole value must be digits: "12x" stops early, an empty value or "-5" does not parse, and
  // 0 and 70000 are out of range. Zero has to be refused because res 0 stands for a panel without
  // a number.
  if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535)
    Fail(tag.line, "res must be a number from 1 to 65535, found '" + text + "'");
  return uint16_t(value);
}

void Builder::Heading(const Item& tag) {
  RequireStarted(tag);
  RequireAllEnded(tag);
  // The old panel's block has to be closed before the new panel is pushed, as EndBlock works on
  // whichever panel is last.
  EndBlock();
  Panel p;
  p.level = uint8_t(tag.name[1] - '0');
  p.title = Trim(tag.text);
  if (p.title.empty()) Fail(tag.line, "':" + tag.name + ".' without a title");
  if (tag.attrs.count("res")) p.res = ResAttribute(tag);
  if (auto id = tag.attrs.find("id"); id != tag.attrs.end()) p.name = id->second;
  for (size_t i = 0; i < doc_.panels.size(); ++i) {
    const std::string other = " is used by the panel of line " + std::to_string(panelLines_[i]);
    // A panel without res or id takes no part in the comparison, so any number of panels may lack
    // them. The error points at the later heading and names the line of the earlier one.
    if (p.res && doc_.panels[i].res == p.res)
      Fail(tag.line, "res=" + std::to_string(p.res) + other);
    if (!p.name.empty() && doc_.FindByName(p.name) == &doc_.panels[i])
      Fail(tag.line, "id=" + p.name + other);
  }
  doc_.panels.push_back(std::move(p));
  panelLines_.push_back(tag.line);
}

// Trims the end of the open block, going backwards over spans: with "a" plain followed by " " in
// bold, the bold span is emptied and removed, then "a" stops the loop. A block with no spans left
// is removed as well, so ":p." directly before a list leaves no empty paragraph.
void Builder::EndBlock() {
  if (!hasBlock_) return;
  hasBlock_ = false;
  std::vector<Block>& blocks = panel().blocks;
  Block& b = blocks.back();
  while (!b.spans.empty()) {
    Span& last = b.spans.back();
    if (b.kind != BlockKind::kLines) {
      while (!last.text.empty() && last.text.back() == ' ') last.text.pop_back();
    } else {
      while (!last.text.empty() && (last.text.back() == '\n' || last.text.back() == ' '))
        last.text.pop_back();
    }
    if (!last.text.empty()) break;
    b.spans.pop_back();
  }
  if (b.spans.empty()) blocks.pop_back();
}

void Builder::StartBlock(BlockKind kind, uint16_t number) {
  EndBlock();
  Block b;
  b.kind = kind;
  // Depth is the number of open lists, 0 outside them. The cap matters because the cast to eight
  // bits would turn 256 into 0.
  b.depth = uint8_t(std::min<size_t>(lists_.size(), 255));
  b.number = number;
  panel().blocks.push_back(std::move(b));
  hasBlock_ = true;
}

void Builder::Append(const std::string& text) {
  if (text.empty()) return;
  if (!hasBlock_) StartBlock(BlockKind::kParagraph);
  std::vector<Block>& blocks = panel().blocks;
  Block& b = blocks.back();
  std::string piece = text;
  if (b.kind != BlockKind::kLines) {
    // A blank at the start of a block, or after one already written, is dropped, so white space on
    // both sides of a tag does not double: "a " then " b" gives "a b". Example blocks skip this
    // and keep their blanks.
    const bool afterBlank =
        b.spans.empty() || b.spans.back().text.empty() || b.spans.back().text.back() == ' ';
    if (afterBlank && piece.front() == ' ') piece.erase(0, 1);
    if (piece.empty()) return;
  }
  const uint8_t style = HighlightStyle(highlight_);
  // On an empty block the second number wraps around; the test for empty spans below comes first
  // and keeps it from being compared as a real position.
  const std::pair<size_t, size_t> last{blocks.size() - 1, b.spans.size() - 1};
  if (link_) {
    link_->hasText = link_->hasText || !IsBlank(piece);
    // A link's text continues its own span while the emphasis stays the same.
    if (!b.spans.empty() && link_->span == last && b.spans.back().style == style) {
      b.spans.back().text += piece;
      return;
    }
    // A change of emphasis or a new block inside a link starts another span with the same target.
    // For a link by name each such span is recorded, so that Finish can give every piece its
    // number.
    b.spans.push_back(Span{piece, style, link_->kind, link_->res});
    link_->span = {blocks.size() - 1, b.spans.size() - 1};
    if (!link_->refid.empty())
      namedLinks_.push_back({doc_.panels.size() - 1, link_->span->first, link_->span->second,
                             link_->refid, link_->line});
    return;
  }
  // Plain text joins the span before it when the style matches, but not one that belongs to a
  // link, or the words after ":elink." would become part of the link.
  if (!b.spans.empty() && b.spans.back().style == style && b.spans.back().link == LinkKind::kNone) {
    b.spans.back().text += piece;
    return;
  }
  b.spans.push_back(Span{piece, style});
}

// The line of the text's first character that is not blank.
int FirstLine(const Item& text) {
  const size_t first = text.text.find_first_not_of(" \t\r\n");
  return text.line + int(std::count(text.text.begin(), text.text.begin() + long(first), '\n'));
}

void Builder::Text(const Item& text) {
  if (!started_ || ended_) {
    if (IsBlank(text.text)) return;
    Fail(FirstLine(text), started_ ? "text after ':euserdoc.'" : "text before ':userdoc.'");
  }
  if (doc_.panels.empty()) {
    if (IsBlank(text.text)) return;
    Fail(FirstLine(text), "text before the first heading");
  }
  // Inside an example the white space is kept as written. Only the line end right after the
  // opening tag goes, so ":lines.\nabc" starts with "abc" and not with an empty line.
  if (inLines_) {
    std::string t = text.text;
    if (skipLineEnd_ && !t.empty() && t.front() == '\n') t.erase(0, 1);
    skipLineEnd_ = false;
    Append(t);
    return;
  }
  const std::string collapsed = Collapse(text.text);
  // The line ends between tags arrive here as text; without this test Append would open a
  // paragraph for them.
  if (!hasBlock_ && IsBlank(collapsed)) return;
  Append(collapsed);
}

void Builder::ListItem(const Item& tag) {
  RequirePanel(tag);
  const bool definition = tag.name == "dt" || tag.name == "dd";
  // The two sides must agree: ":dt." and ":dd." need a ":dl." as the innermost list, and ":li."
  // needs one of the other two.
  if (lists_.empty() || (definition != (lists_.back().tag == "dl")))
    Fail(tag.line,
         "':" + tag.name + ".' outside " + (definition ? "a ':dl.'" : "a ':ul.' or ':ol.'"));
  if (tag.name == "dt") return StartBlock(BlockKind::kTerm);
  if (tag.name == "dd") return StartBlock(BlockKind::kDefinition);
  OpenList& list = lists_.back();
  if (list.tag == "ol") return StartBlock(BlockKind::kNumbered, ++list.counter);
  StartBlock(BlockKind::kBullet);
}

void Builder::EndList(const Item& tag) {
  RequirePanel(tag);
  const std::string opens = tag.name.substr(1);
  // Only the innermost list can be ended, so ":ul.:ol.:eul." fails at ":eul.".
  if (lists_.empty() || lists_.back().tag != opens)
    Fail(tag.line, "':" + tag.name + ".' without its ':" + opens + ".'");
  EndBlock();
  lists_.pop_back();
}

void Builder::Link(const Item& tag) {
  RequirePanel(tag);
  if (link_) Fail(tag.line, "':link.' inside the ':link.' of line " + std::to_string(link_->line));
  const auto reftype = tag.attrs.find("reftype");
  if (reftype == tag.attrs.end()) Fail(tag.line, "':link.' without reftype");
  OpenLink link{LinkKind::kPanel, 0, {}, tag.line, false, std::nullopt};
  if (reftype->second == "inform")
    link.kind = LinkKind::kInform;
  else if (reftype->second != "hd")
    Fail(tag.line, "reftype=" + reftype->second + " is not supported");
  // When both are given, res wins and refid is not looked at. A refid serves only links to panels,
  // so an inform link must have res.
  if (tag.attrs.count("res")) {
    link.res = ResAttribute(tag);
  } else if (auto refid = tag.attrs.find("refid");
             refid != tag.attrs.end() && link.kind == LinkKind::kPanel) {
    link.refid = refid->second;
    if (link.refid.empty()) Fail(tag.line, "':link.' with an empty refid");
  } else {
    Fail(tag.line,
         link.kind == LinkKind::kPanel ? "':link.' needs res or refid" : "':link.' needs res");
  }
  // Inform links are left out, so their numbers are not checked against the panels.
  if (link.kind == LinkKind::kPanel && link.res) resLinks_.emplace_back(link.res, tag.line);
  link_ = link;
}

void Builder::EndLink(const Item& tag) {
  RequirePanel(tag);
  if (!link_) Fail(tag.line, "':elink.' without its ':link.'");
  if (!link_->hasText)
    Fail(tag.line, "':link.' of line " + std::to_string(link_->line) + " has no text");
  link_.reset();
}

void Builder::Tag(const Item& tag) {
  const std::string& n = tag.name;
  if (n == "userdoc") {
    if (started_) Fail(tag.line, "a second ':userdoc.'");
    started_ = true;
  } else if (n == "euserdoc") {
    RequireStarted(tag);
    RequireAllEnded(tag);
    if (!doc_.panels.empty()) EndBlock();
    ended_ = true;
  } else if (n == "title") {
    RequireStarted(tag);
    if (!doc_.panels.empty()) Fail(tag.line, "':title.' after the first heading");
    doc_.title = Trim(tag.text);
  } else if (n == "h1" || n == "h2" || n == "h3") {
    Heading(tag);
  } else if (n == "p") {
    RequirePanel(tag);
    if (inLines_) Fail(tag.line, "':p.' inside ':" + linesTag_ + ".'");
    StartBlock(BlockKind::kParagraph);
  } else if (n == "ul" || n == "ol" || n == "dl") {
    RequirePanel(tag);
    EndBlock();
    lists_.push_back({n, tag.line});
  } else if (n == "eul" || n == "eol" || n == "edl") {
    EndList(tag);
  } else if (n == "li" || n == "dt" || n == "dd") {
    ListItem(tag);
  } else if (n == "lines" || n == "xmp") {
    RequirePanel(tag);
    if (inLines_)
      Fail(tag.line,
           "':" + n + ".' inside the ':" + linesTag_ + ".' of line " + std::to_string(linesLine_));
    StartBlock(BlockKind::kLines);
    inLines_ = skipLineEnd_ = true;
    linesLine_ = tag.line;
    linesTag_ = n;
  } else if (n == "elines" || n == "exmp") {
    RequirePanel(tag);
    if (!inLines_ || linesTag_ != n.substr(1))
      Fail(tag.line, "':" + n + ".' without its ':" + n.substr(1) + ".'");
    EndBlock();
    inLines_ = false;
  } else if (n == "note") {
    RequirePanel(tag);
    StartBlock(BlockKind::kNote);
    // The span is added directly, not through Append, and its final blank makes Append drop a
    // blank that starts the note's own text.
    panel().blocks.back().spans.push_back(Span{"Note: ", os2help::kBold});
  } else if (n == "link") {
    Link(tag);
  } else if (n == "elink") {
    EndLink(tag);
  } else if (n == "i1" || n == "i2") {
    RequirePanel(tag);
    const std::string text = Trim(tag.text);
    if (text.empty()) Fail(tag.line, "':" + n + ".' without text");
    doc_.index.push_back({text, uint32_t(doc_.panels.size() - 1)});
  } else if (n.rfind("hp", 0) == 0) {
    RequirePanel(tag);
    if (highlight_)
      Fail(tag.line, "':" + n + ".' inside the ':hp" + std::to_string(highlight_) + ".' of line " +
                         std::to_string(highlightLine_));
    // The digit is the third character of "hp2" and the fourth of "ehp2". As 0 means no emphasis
    // and no tag carries it, an end tag without a start never matches.
    highlight_ = n[2] - '0';
    highlightLine_ = tag.line;
  } else if (n.rfind("ehp", 0) == 0) {
    RequirePanel(tag);
    if (highlight_ != n[3] - '0')
      Fail(tag.line, "':" + n + ".' without its ':" + n.substr(1) + ".'");
    highlight_ = 0;
  }
}

os2help::Document Builder::Finish(int line) {
  if (!started_) Fail(1, "no ':userdoc.'");
  if (!ended_) Fail(line, "no ':euserdoc.' at the end");
  if (doc_.panels.empty()) Fail(line, "no panels (':h1.')");
  // Runs after the last heading, so links forward and backward are treated alike.
  for (const auto& [res, at] : resLinks_)
    if (!doc_.FindByRes(res))
      Fail(at, "link to res=" + std::to_string(res) + ", which no panel has");
  for (const NamedLink& l : namedLinks_) {
    const Panel* target = doc_.FindByName(l.refid);
    if (!target) Fail(l.line, "link to refid=" + l.refid + ", which no panel has");
    if (!target->res) Fail(l.line, "link to refid=" + l.refid + ", a panel without res");
    // A span that held only blanks was dropped at the end of its block.
    auto& blocks = doc_.panels[l.panel].blocks;
    if (l.block < blocks.size() && l.span < blocks[l.block].spans.size())
      blocks[l.block].spans[l.span].linkRes = target->res;
  }
  // Letters compare without case, and the stable sort keeps entries that differ only in case in
  // source order.
  std::stable_sort(doc_.index.begin(), doc_.index.end(), [](const auto& a, const auto& b) {
    return std::lexicographical_compare(
        a.text.begin(), a.text.end(), b.text.begin(), b.text.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
  });
  // Moves the document out, so Finish can be called once only.
  return std::move(doc_);
}

}  // namespace

// Passes items from the lexer to the builder until the end item, and stops at the first fault from
// either. The result holds a document or an error, never both; an error reads like "a.ipf:12:
// error: ...". Exceptions other than MarkupError go through to the caller.
CompileResult CompileHelp(const std::string& source, const std::string& fileName) {
  Lexer lexer(source);
  Builder builder;
  try {
    for (;;) {
      const Item item = lexer.Next();
      if (item.kind == Item::Kind::kEnd) return {builder.Finish(item.line), {}};
      if (item.kind == Item::Kind::kTag)
        builder.Tag(item);
      else
        builder.Text(item);
    }
  } catch (const MarkupError& e) {
    return {std::nullopt, fileName + ":" + std::to_string(e.line()) + ": error: " + e.what()};
  }
}

}  // namespace hc
