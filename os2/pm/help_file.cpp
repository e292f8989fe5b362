// The binary form of a help library, written and read field by field.
#include "help_file.h"

#include <algorithm>
#include <cctype>

namespace os2help {
namespace {

// Turns a help Document into bytes and back. Writer appends little-endian fields and
// length-prefixed strings; Reader takes them back in the same order and remembers the first
// failure, so the parsing code can run on and test the outcome at a few points. Serialize and
// Deserialize must list the fields in the same order, and a change of layout also affects the
// minimum record sizes given to Reader::count.
constexpr char kMagic[4] = {'Q', 'H', 'L', 'P'};
constexpr uint16_t kVersion = 1;

class Writer {
 public:
  void u8(uint8_t v) { out_.push_back(char(v)); }
  void u16(uint16_t v) {
    u8(uint8_t(v));
    u8(uint8_t(v >> 8));
  }
  void u32(uint32_t v) {
    u16(uint16_t(v));
    u16(uint16_t(v >> 16));
  }
  // A 32-bit length and then the raw bytes, with no terminator, so text holding a NUL survives the
  // round trip.
  void str(const std::string& s) {
    u32(uint32_t(s.size()));
    out_ += s;
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Reads fields; after the first failure every read answers 0 and ok() is false.
class Reader {
 public:
  explicit Reader(const std::string& in) : in_(in) {}
  uint8_t u8() {
    if (pos_ >= in_.size()) return fail<uint8_t>();
    return uint8_t(in_[pos_++]);
  }
  uint16_t u16() {
    // The low byte is read in a statement of its own, because the operands of | have no fixed
    // order of evaluation.
    const uint16_t lo = u8();
    return uint16_t(lo | (uint16_t(u8()) << 8));
  }
  uint32_t u32() {
    const uint32_t lo = u16();
    return lo | (uint32_t(u16()) << 16);
  }
  std::string str() {
    const uint32_t n = u32();
    // The length is compared with what is left rather than added to the position; pos_ never
    // passes the end, so the subtraction cannot wrap.
    if (!ok_ || n > in_.size() - pos_) return fail<std::string>();
    std::string s = in_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  // A count of records that each take at least minSize bytes: larger counts than the
  // rest of the input could hold fail at once, so a bad count never allocates much.
  uint32_t count(size_t minSize) {
    const uint32_t n = u32();
    if (!ok_ || n > (in_.size() - pos_) / minSize) return fail<uint32_t>();
    return n;
  }
  bool ok() const { return ok_; }
  bool atEnd() const { return pos_ == in_.size(); }
  // Marks well-formed but unacceptable values. The position stays, yet later strings and counts
  // fail and the reading loops stop.
  void invalidate() { ok_ = false; }

 private:
  template <class T>
  T fail() {
    ok_ = false;
    // Moving to the end makes later reads fail as well.
    pos_ = in_.size();
    return T{};
  }
  // Held by reference, so the input must outlive the reader.
  const std::string& in_;
  size_t pos_ = 0;
  bool ok_ = true;
};

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: tolower is undefined for negative char values other than EOF.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

void WriteBlock(Writer& w, const Block& b) {
  w.u8(uint8_t(b.kind));
  w.u8(b.depth);
  w.u16(b.number);
  w.u32(uint32_t(b.spans.size()));
  for (const Span& s : b.spans) {
    w.u8(s.style);
    w.u8(uint8_t(s.link));
    w.u16(s.linkRes);
    w.str(s.text);
  }
}

Block ReadBlock(Reader& r) {
  Block b;
  const uint8_t kind = r.u8();
  if (kind > uint8_t(BlockKind::kNote)) r.invalidate();
  b.kind = BlockKind(kind);
  b.depth = r.u8();
  b.number = r.u16();
  // A span takes at least 8 bytes: style 1, link 1, resource 2 and text length 4. With 20 bytes
  // left, a count of 3 fails.
  const uint32_t spans = r.count(8);
  for (uint32_t i = 0; i < spans && r.ok(); ++i) {
    Span s;
    s.style = r.u8();
    const uint8_t link = r.u8();
    if (link > uint8_t(LinkKind::kInform) || s.style > (kBold | kItalic | kUnderline))
      r.invalidate();
    s.link = LinkKind(link);
    s.linkRes = r.u16();
    s.text = r.str();
    b.spans.push_back(std::move(s));
  }
  return b;
}

// Every panel link names a panel that exists.
bool LinksResolve(const Document& doc) {
  for (const Panel& p : doc.panels)
    for (const Block& b : p.blocks)
      for (const Span& s : b.spans)
        if (s.link == LinkKind::kPanel && !doc.FindByRes(s.linkRes)) return false;
  return true;
}

}  // namespace

const Panel* Document::FindByRes(uint16_t res) const {
  // Resource 0 means reached only by name; without this test a lookup of 0 would find such a
  // panel.
  if (res == 0) return nullptr;
  for (const Panel& p : panels)
    if (p.res == res) return &p;
  return nullptr;
}

const Panel* Document::FindByName(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (const Panel& p : panels)
    if (SameName(p.name, name)) return &p;
  return nullptr;
}

std::string Serialize(const Document& doc) {
  Writer w;
  for (char c : kMagic) w.u8(uint8_t(c));
  w.u16(kVersion);
  w.str(doc.title);
  w.u32(uint32_t(doc.panels.size()));
  for (const Panel& p : doc.panels) {
    w.u16(p.res);
    w.str(p.name);
    w.u8(p.level);
    w.str(p.title);
    w.u32(uint32_t(p.blocks.size()));
    for (const Block& b : p.blocks) WriteBlock(w, b);
  }
  w.u32(uint32_t(doc.index.size()));
  for (const IndexEntry& e : doc.index) {
    w.str(e.text);
    w.u32(e.panel);
  }
  return w.take();
}

std::optional<Document> Deserialize(const std::string& bytes) {
  Reader r(bytes);
  for (char c : kMagic)
    if (r.u8() != uint8_t(c)) return std::nullopt;
  if (r.u16() != kVersion) return std::nullopt;
  Document doc;
  doc.title = r.str();
  // A panel's smallest form is 15 bytes: resource 2, name length 4, level 1, title length 4 and
  // block count 4.
  const uint32_t panels = r.count(15);
  for (uint32_t i = 0; i < panels && r.ok(); ++i) {
    Panel p;
    p.res = r.u16();
    p.name = r.str();
    p.level = r.u8();
    if (p.level < 1 || p.level > 3) r.invalidate();
    p.title = r.str();
    const uint32_t blocks = r.count(8);
    for (uint32_t j = 0; j < blocks && r.ok(); ++j) p.blocks.push_back(ReadBlock(r));
    doc.panels.push_back(std::move(p));
  }
  const uint32_t entries = r.count(8);
  for (uint32_t i = 0; i < entries && r.ok(); ++i) {
    IndexEntry e;
    e.text = r.str();
    e.panel = r.u32();
    // This check relies on the panels having been read before the index.
    if (e.panel >= doc.panels.size()) r.invalidate();
    doc.index.push_back(std::move(e));
  }
  // Links are tested once all panels are in, because a link may point to a later panel.
  if (!r.ok() || !r.atEnd() || !LinksResolve(doc)) return std::nullopt;
  return doc;
}

}  // namespace os2help
