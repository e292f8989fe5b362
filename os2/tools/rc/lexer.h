// Splits one file into tokens. Comments become white space, a backslash at the end of
// a line joins the next line to it, and strings keep the script's escapes: "" for a
// quote, \t, \n, \a and the other C escapes.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "token.h"

namespace rc {

// With tolerant set (headers, whose other lines may be C or C++), a broken string or
// character constant becomes a punctuation token instead of an error. The list ends
// with an End token.
std::vector<Token> Tokenize(const std::string& text, std::shared_ptr<const std::string> file,
                            bool tolerant);

}  // namespace rc
