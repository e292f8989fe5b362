// Integer expressions of resource scripts and of #if: numbers (decimal, 0x hex, with
// L and U suffixes), character constants, symbols, the C operators and casts to the
// system's integer and pointer types, which the headers' constants use.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "token.h"

namespace rc {

class Diagnostics;

// A source of tokens with lookahead.
class TokenStream {
 public:
  virtual ~TokenStream() = default;
  virtual const Token& Peek(size_t ahead = 0) = 0;
  virtual Token Next() = 0;
};

struct Value {
  int64_t number = 0;
  bool isLong = false;  // written with an L suffix: a 32-bit field where the width is free
};

// What an identifier that names no symbol means: an error (scripts) or 0 (#if).
enum class Undefined { Error, Zero };

// The number of a number token; a spelling that is no number is an error.
Value NumberValue(const Token& token, Diagnostics& diagnostics);

class ExpressionParser {
 public:
  ExpressionParser(TokenStream& in, Diagnostics& diagnostics, Undefined undefined)
      : in_(in), diagnostics_(diagnostics), undefined_(undefined) {}

  // True when the next token can start an expression.
  bool AtStart();
  Value Parse();
  // A style: terms joined by "|", where "NOT term" clears the term's bits from the
  // default instead of adding them.
  uint32_t ParseStyle(uint32_t defaults);

 private:
  Value Binary(int level);
  Value Unary();
  Value Primary();
  std::optional<int> CastWidth();

  TokenStream& in_;
  Diagnostics& diagnostics_;
  Undefined undefined_;
  int depth_ = 0;
};

}  // namespace rc
