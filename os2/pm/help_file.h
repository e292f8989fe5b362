// The compiled help library: panels of laid-out text blocks, links between panels and
// index entries, and its binary form. The help compiler writes it, the help manager
// reads it; a file that does not read back whole is refused, never half used.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace os2help {

// Emphasis of a run of text (bits).
enum SpanStyle : uint8_t {
  kPlain = 0,
  kBold = 1,
  kItalic = 2,
  kUnderline = 4,
};

enum class LinkKind : uint8_t {
  kNone = 0,
  kPanel = 1,   // shows the panel with linkRes
  kInform = 2,  // tells the application (HM_INFORM with linkRes)
};

struct Span {
  std::string text;
  uint8_t style = kPlain;
  LinkKind link = LinkKind::kNone;
  uint16_t linkRes = 0;
  bool operator==(const Span&) const = default;
};

enum class BlockKind : uint8_t {
  kParagraph = 0,
  kBullet = 1,      // an item of an unordered list
  kNumbered = 2,    // an item of an ordered list (number)
  kTerm = 3,        // a definition list's term
  kDefinition = 4,  // its description
  kLines = 5,       // text whose line ends are kept
  kNote = 6,        // "Note:" and its text
};

struct Block {
  BlockKind kind = BlockKind::kParagraph;
  uint8_t depth = 0;    // list nesting: 0 outside lists
  uint16_t number = 0;  // kNumbered: its number
  std::vector<Span> spans;
  bool operator==(const Block&) const = default;
};

struct Panel {
  uint16_t res = 0;   // 0: reached only by name
  std::string name;   // the id= name, may be empty
  uint8_t level = 1;  // 1 to 3 (h1 to h3)
  std::string title;
  std::vector<Block> blocks;
  bool operator==(const Panel&) const = default;
};

struct IndexEntry {
  std::string text;
  uint32_t panel = 0;  // index into Document::panels
  bool operator==(const IndexEntry&) const = default;
};

struct Document {
  std::string title;
  std::vector<Panel> panels;
  std::vector<IndexEntry> index;
  bool operator==(const Document&) const = default;

  // The panel with that resource id or name (names match without regard to case).
  const Panel* FindByRes(uint16_t res) const;
  const Panel* FindByName(const std::string& name) const;
};

// The binary form: "QHLP", a version word, then the document, little-endian.
std::string Serialize(const Document& doc);
// nullopt when the bytes are not a whole, consistent help library (bad magic or
// version, a length past the end, trailing bytes, a link or index entry to nothing).
std::optional<Document> Deserialize(const std::string& bytes);

}  // namespace os2help
