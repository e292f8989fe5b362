// Precedence climbing over the C operators, in 64-bit arithmetic that wraps.
#include "expression.h"

#include <cstring>

#include "diagnostics.h"

namespace rc {
namespace {

// Evaluates integer expressions straight from a TokenStream, without building a tree. Binary
// climbs the rows of kLevels from the loosest operators to the tightest, then Unary handles casts
// and prefix operators, and Primary takes a number, a symbol or a parenthesised expression that
// goes back through Parse. Apply computes each operator as soon as both operands are known.
// ParseStyle enters the same climb just above "|" so that it can treat that operator itself.
// Nested parentheses, casts and prefix operators all pass through Unary, where this limit is
// checked.
constexpr int kMaxDepth = 200;

struct CastType {
  const char* name;
  int bits;
  bool isSigned;
};

// Names match exactly, case included. Pointer and handle types count as unsigned 32-bit values.
constexpr CastType kCastTypes[] = {
    {"CHAR", 8, true},      {"UCHAR", 8, false},    {"BYTE", 8, false},      {"SHORT", 16, true},
    {"USHORT", 16, false},  {"LONG", 32, true},     {"ULONG", 32, false},    {"BOOL", 32, false},
    {"INT", 32, true},      {"UINT", 32, false},    {"PSZ", 32, false},      {"PCSZ", 32, false},
    {"PCH", 32, false},     {"PCHAR", 32, false},   {"PVOID", 32, false},    {"HWND", 32, false},
    {"HMODULE", 32, false}, {"LHANDLE", 32, false}, {"HPOINTER", 32, false}, {"HBITMAP", 32, false},
    {"MPARAM", 32, false},  {"MRESULT", 32, false}, {"ULONG_PTR", 32, false}};

// Sums, products and negations are computed unsigned, where overflow wraps, and come back through
// here; signed overflow would be undefined.
int64_t Wrap(uint64_t v) { return static_cast<int64_t>(v); }

int64_t Truncate(int64_t v, int bits, bool isSigned) {
  // bits must stay below 64, since a shift by 64 is undefined.
  uint64_t mask = (uint64_t(1) << bits) - 1;
  uint64_t u = uint64_t(v) & mask;
  // Copies the sign bit upwards: 0x1FF cut to 8 bits is 0xFF, which becomes -1 when signed and
  // stays 255 when not.
  if (isSigned && (u >> (bits - 1)) & 1) u |= ~mask;
  return Wrap(u);
}

// The loosest operators come first, and the row index is the level. OperatorAt relies on "<" being
// row 6 and ParseStyle on "|" being row 2, so a new row must move those numbers too.
const char* const kLevels[][3] = {{"||", nullptr, nullptr}, {"&&", nullptr, nullptr},
                                  {"|", nullptr, nullptr},  {"^", nullptr, nullptr},
                                  {"&", nullptr, nullptr},  {"==", "!=", nullptr},
                                  {"<", ">", nullptr},      {"<<", ">>", nullptr},
                                  {"+", "-", nullptr},      {"*", "/", "%"}};
constexpr int kLevelCount = sizeof kLevels / sizeof kLevels[0];

// The operator of a level that tok is, or nullptr.
const char* OperatorAt(int level, const Token& tok) {
  if (tok.kind != TokenKind::Punct) return nullptr;
  // These two belong with "<" and ">" but do not fit in a row of three.
  if (level == 6 && (tok.text == "<=" || tok.text == ">=")) return tok.text == "<=" ? "<=" : ">=";
  for (const char* op : kLevels[level]) {
    // Answers the table's pointer rather than the token's text, so it stays valid once Binary has
    // taken the token.
    if (op && tok.text == op) return op;
  }
  return nullptr;
}

int64_t Apply(const char* op, int64_t a, int64_t b, const SourceLocation& where) {
  uint64_t ua = uint64_t(a), ub = uint64_t(b);
  std::string o = op;
  if (o == "||") return (a || b) ? 1 : 0;
  if (o == "&&") return (a && b) ? 1 : 0;
  if (o == "|") return Wrap(ua | ub);
  if (o == "^") return Wrap(ua ^ ub);
  if (o == "&") return Wrap(ua & ub);
  if (o == "==") return a == b;
  if (o == "!=") return a != b;
  if (o == "<") return a < b;
  if (o == ">") return a > b;
  if (o == "<=") return a <= b;
  if (o == ">=") return a >= b;
  if (o == "+") return Wrap(ua + ub);
  if (o == "-") return Wrap(ua - ub);
  if (o == "*") return Wrap(ua * ub);
  if (o == "<<" || o == ">>") {
    // C++ leaves shifts by a negative count or by 64 and more undefined for 64-bit values.
    if (b < 0 || b > 63) Fail(where, "shift count " + std::to_string(b) + " out of range");
    return o == "<<" ? Wrap(ua << b) : (a >> b);
  }
  // Only "/" and "%" get this far.
  if (b == 0) Fail(where, "division by zero");
  // The quotient 2^63 does not fit in int64_t, and the plain division would be undefined. The
  // result wraps to a itself, with remainder 0.
  if (a == INT64_MIN && b == -1) return o == "/" ? a : 0;
  return o == "/" ? a / b : a % b;
}

}  // namespace

Value NumberValue(const Token& token, Diagnostics& diagnostics) {
  const std::string& s = token.text;
  if (token.kind == TokenKind::Char) {
    if (token.value.size() != 1) Fail(token.where, "a character constant holds one character");
    // The cast keeps the value in 0 to 255: '\xFF' is 255, not -1.
    return Value{static_cast<unsigned char>(token.value[0]), false};
  }
  auto bad = [&]() { Fail(token.where, "bad number " + Quote(s)); };
  size_t i = 0;
  int base = 10;
  // "0x1FL" goes on with base 16 at index 2, reads the digits 1 and F as 31 and leaves L to the
  // suffix loop. A bare "0x" has no digits and is refused.
  if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    i = 2;
  }
  uint64_t v = 0;
  size_t digits = 0;
  for (; i < s.size(); ++i, ++digits) {
    char c = s[i];
    int d = (c >= '0' && c <= '9')               ? c - '0'
            : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
            : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
    if (d < 0) break;
    v = v * base + d;
    // Checked after each digit, so v is at most 0xFFFFFFFF before the next multiplication and
    // cannot wrap its 64 bits.
    if (v > 0xFFFFFFFFull) Fail(token.where, "number " + Quote(s) + " does not fit 32 bits");
  }
  if (digits == 0) bad();
  bool isLong = false, isUnsigned = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    // Each suffix letter may come once, in either order and case: "10UL" and "10lu" pass, "10LL"
    // does not. U leaves the value as it is.
    if ((c == 'l' || c == 'L') && !isLong) {
      isLong = true;
    } else if ((c == 'u' || c == 'U') && !isUnsigned) {
      isUnsigned = true;
    } else {
      bad();
    }
  }
  // "010" is 10 here, where C would read 8, hence the warning; a single 0 passes silently.
  if (base == 10 && digits > 1 && s[0] == '0') {
    diagnostics.Warn(token.where, "number " + Quote(s) + " has a leading zero; read as decimal");
  }
  return Value{static_cast<int64_t>(v), isLong};
}

bool ExpressionParser::AtStart() {
  const Token& t = in_.Peek();
  switch (t.kind) {
    case TokenKind::Number:
    case TokenKind::Char:
    case TokenKind::Ident:
      return true;
    case TokenKind::Punct:
      return t.text == "(" || t.text == "-" || t.text == "+" || t.text == "~" || t.text == "!";
    default:
      return false;
  }
}

Value ExpressionParser::Parse() { return Binary(0); }

uint32_t ExpressionParser::ParseStyle(uint32_t defaults) {
  uint64_t set = defaults, cleared = 0;
  for (;;) {
    bool negate = in_.Peek().IsKeyword("NOT");
    if (negate) in_.Next();
    // Level 3 lies just above "|", so a term ends at the next "|" and NOT covers that term alone.
    uint64_t v = uint64_t(Binary(3).number);
    if (negate) {
      cleared |= v;
    } else {
      set |= v;
    }
    if (!in_.Peek().IsPunct("|")) break;
    in_.Next();
  }
  // Clearing comes last, so the order of the terms does not matter: defaults 3 with "NOT 1 | 4"
  // gives 7 without bit 1, which is 6.
  return uint32_t(set & ~cleared);
}

Value ExpressionParser::Binary(int level) {
  if (level >= kLevelCount) return Unary();
  Value left = Binary(level + 1);
  while (const char* op = OperatorAt(level, in_.Peek())) {
    Token opToken = in_.Next();
    // The right side is read one level tighter and the loop goes on with the result, which groups
    // to the left: 10 - 4 - 3 is 3.
    Value right = Binary(level + 1);
    left.number = Apply(op, left.number, right.number, opToken.where);
    // One long operand makes the result long.
    left.isLong = left.isLong || right.isLong;
  }
  return left;
}

// Answers an index into kCastTypes, not a width. The three tokens are taken only on a match;
// "(ID)" with another name is left for Primary to read as a parenthesised symbol.
std::optional<int> ExpressionParser::CastWidth() {
  if (!in_.Peek().IsPunct("(") || in_.Peek(1).kind != TokenKind::Ident || !in_.Peek(2).IsPunct(")"))
    return std::nullopt;
  for (size_t i = 0; i < sizeof kCastTypes / sizeof kCastTypes[0]; ++i) {
    if (in_.Peek(1).text == kCastTypes[i].name) {
      in_.Next();
      in_.Next();
      in_.Next();
      return int(i);
    }
  }
  return std::nullopt;
}

Value ExpressionParser::Unary() {
  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d, const SourceLocation& where) : depth(d) {
      if (++depth > kMaxDepth) Fail(where, "expression nested too deeply");
    }
    ~DepthGuard() { --depth; }
  } guard(depth_, in_.Peek().where);
  if (std::optional<int> cast = CastWidth()) {
    // A cast binds to the next unary operand only, so (BYTE)0x1FF + 1 is 255 + 1 = 256. It leaves
    // isLong as the operand had it.
    Value v = Unary();
    const CastType& type = kCastTypes[*cast];
    v.number = Truncate(v.number, type.bits, type.isSigned);
    return v;
  }
  const Token& t = in_.Peek();
  if (t.kind == TokenKind::Punct &&
      (t.text == "-" || t.text == "+" || t.text == "~" || t.text == "!")) {
    std::string op = in_.Next().text;
    Value v = Unary();
    // A "+" matches none of these three tests and leaves the value unchanged.
    if (op == "-") v.number = Wrap(0 - uint64_t(v.number));
    if (op == "~") v.number = Wrap(~uint64_t(v.number));
    if (op == "!") v.number = v.number == 0;
    return v;
  }
  return Primary();
}

Value ExpressionParser::Primary() {
  Token t = in_.Next();
  switch (t.kind) {
    case TokenKind::Number:
    case TokenKind::Char:
      return NumberValue(t, diagnostics_);
    case TokenKind::Ident:
      if (undefined_ == Undefined::Zero) return Value{};
      // Fail throws and does not return, so control never falls into the next case.
      Fail(t.where, "undefined symbol " + Quote(t.text));
    case TokenKind::Punct:
      if (t.text == "(") {
        Value v = Parse();
        Token close = in_.Next();
        if (!close.IsPunct(")")) Fail(close.where, "expected ')', found " + close.Describe());
        return v;
      }
      break;
    default:
      break;
  }
  Fail(t.where, "expected a number, found " + t.Describe());
}

}  // namespace rc
