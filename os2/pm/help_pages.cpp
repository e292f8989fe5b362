// The contents and index pages of the help window, made from the libraries: one line
// per panel (indented by heading level) or per index entry, each a link to its panel.
#include "help_manager.h"

namespace os2pm::help {
namespace {

using os2help::Block;
using os2help::BlockKind;
using os2help::LinkKind;
using os2help::Span;

Block EntryLine(const std::string& text, uint16_t res, uint8_t depth) {
  Block b;
  b.kind = BlockKind::kLines;
  b.depth = depth;
  b.spans.push_back(Span{text, os2help::kPlain, res ? LinkKind::kPanel : LinkKind::kNone, res});
  return b;
}

}  // namespace

Page ContentsPage(const std::vector<Library>& libraries) {
  auto page = std::make_shared<os2help::Panel>();
  page->title = "Contents";
  for (const Library& lib : libraries)
    for (const os2help::Panel& p : lib->panels)
      page->blocks.push_back(EntryLine(p.title, p.res, uint8_t(p.level - 1)));
  return page;
}

Page IndexPage(const std::vector<Library>& libraries) {
  auto page = std::make_shared<os2help::Panel>();
  page->title = "Index";
  for (const Library& lib : libraries)
    for (const os2help::IndexEntry& e : lib->index)
      page->blocks.push_back(EntryLine(e.text, lib->panels[e.panel].res, 0));
  return page;
}

}  // namespace os2pm::help
