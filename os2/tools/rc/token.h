// Tokens of resource scripts and of the headers they include.
#pragma once
#include <cstddef>
#include <string>

#include "diagnostics.h"

namespace rc {

enum class TokenKind { Ident, Number, String, Char, Punct, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;   // the spelling; for strings and characters what stands between the quotes
  std::string value;  // strings and characters: the bytes after escapes
  SourceLocation where;
  size_t begin = 0;  // byte offsets of the spelling in its file
  size_t end = 0;
  bool lineStart = false;    // first token of a logical line
  bool spaceBefore = false;  // white space or a comment before it
  std::string warning;       // an odd but valid spelling, reported when the token is used
  std::string macro;         // the symbol whose expansion gave this token, if any

  bool Is(TokenKind k, const char* spelling) const { return kind == k && text == spelling; }
  bool IsPunct(const char* spelling) const { return Is(TokenKind::Punct, spelling); }
  // Identifier equal to a keyword without regard to case.
  bool IsKeyword(const char* keyword) const;
  // How the token reads in a message.
  std::string Describe() const;
};

}  // namespace rc
