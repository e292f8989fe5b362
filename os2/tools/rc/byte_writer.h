// Little-endian byte output for the binary forms of resources.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rc {

using Bytes = std::vector<uint8_t>;

// Collects bytes in a growing vector, with wider numbers built from the narrower writes, low byte
// first: U16(0x1234) appends 34 12, and higher bits are dropped.
class ByteWriter {
 public:
  void U8(uint32_t v) { out_.push_back(uint8_t(v)); }
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v);
    U16(v >> 16);
  }
  void Append(const Bytes& b) { out_.insert(out_.end(), b.begin(), b.end()); }
  // The text and its NUL.
  void Text(const std::string& s) {
    out_.insert(out_.end(), s.begin(), s.end());
    U8(0);
  }
  // Pads with zeros to a multiple of n, which must not be 0.
  void Align(size_t n) {
    while (out_.size() % n) U8(0);
  }
  // Overwrites bytes already written; at + 1 must lie below size().
  void Patch16(size_t at, uint32_t v) {
    out_[at] = uint8_t(v);
    out_[at + 1] = uint8_t(v >> 8);
  }
  void Patch32(size_t at, uint32_t v) {
    Patch16(at, v);
    Patch16(at + 2, v >> 16);
  }
  size_t size() const { return out_.size(); }
  Bytes Take() { return std::move(out_); }

 private:
  Bytes out_;
};

}  // namespace rc
