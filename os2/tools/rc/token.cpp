// Token helpers shared by the preprocessor and the parser.
#include "token.h"

#include <strings.h>

namespace rc {

bool Token::IsKeyword(const char* keyword) const {
  return kind == TokenKind::Ident && ::strcasecmp(text.c_str(), keyword) == 0;
}

std::string Token::Describe() const {
  switch (kind) {
    case TokenKind::End:
      return "the end of the file";
    case TokenKind::String:
      return "the string \"" + text + "\"";
    case TokenKind::Char:
      return "the character constant '" + text + "'";
    default:
      return Quote(text);
  }
}

}  // namespace rc
