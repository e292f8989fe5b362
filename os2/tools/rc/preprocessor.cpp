// Directives, conditional text and macro expansion, one file at a time on a stack.
#include "preprocessor.h"

#include <strings.h>

#include <algorithm>

#include "lexer.h"

namespace rc {
namespace {

constexpr size_t kMaxIncludeDepth = 32;
// Bounds the recursion in Expand. Cycles are already stopped by its set of active names, so this
// concerns long chains.
constexpr int kMaxExpansionDepth = 100;
// Depth alone does not bound the size: seventeen doublings, each macro naming the one before
// twice, already yield 131072 tokens.
constexpr size_t kMaxExpansionTokens = 100000;

// Tokens of one #if line, ended by an End token.
class VectorStream : public TokenStream {
 public:
  VectorStream(std::vector<Token> tokens, SourceLocation end) : tokens_(std::move(tokens)) {
    end_.where = std::move(end);
  }
  // Reading beyond the last token keeps giving end_, so a parser can look ahead without a bounds
  // check.
  const Token& Peek(size_t ahead) override {
    return pos_ + ahead < tokens_.size() ? tokens_[pos_ + ahead] : end_;
  }
  Token Next() override {
    Token t = Peek(0);
    if (pos_ < tokens_.size()) ++pos_;
    return t;
  }

 private:
  std::vector<Token> tokens_;
  Token end_;
  size_t pos_ = 0;
};

// A dot in a directory name does not count: in inc.h/menu the dot lies before the slash, so that
// is no header. The answer selects tolerant lexing in Open and the dropping of ordinary tokens in
// Fill.
bool IsHeader(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = path.substr(dot);
  for (const char* h : {".h", ".hpp", ".hh", ".hxx"}) {
    if (::strcasecmp(ext.c_str(), h) == 0) return true;
  }
  return false;
}

// Keeps the trailing slash so that a name can be appended directly: res/app.rc gives res/, and
// app.rc gives an empty string.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Script names use either separator; the host wants "/".
std::string HostName(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// Spacing and position are ignored, so the same #define repeated with other blanks draws no
// warning.
bool SameBody(const std::vector<Token>& a, const std::vector<Token>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Token& x, const Token& y) {
    return x.kind == y.kind && x.text == y.text;
  });
}

Token NumberToken(const char* text, const SourceLocation& where) {
  Token t;
  t.kind = TokenKind::Number;
  t.text = text;
  t.where = where;
  return t;
}

}  // namespace

Preprocessor::Preprocessor(const std::string& scriptPath, std::vector<std::string> includeDirs,
                           FileReader reader, Diagnostics& diagnostics)
    : includeDirs_(std::move(includeDirs)), reader_(std::move(reader)), diagnostics_(diagnostics) {
  // Set before any directive runs, so the script and shared headers can test for it from their
  // first line.
  macros_["RC_INVOKED"] = Macro{{NumberToken("1", {})}, false, {}};
  Open(scriptPath, nullptr);
}

// The reference is good until Next removes that token; copy it to keep it longer.
const Token& Preprocessor::Peek(size_t ahead) {
  while (ready_.size() <= ahead) {
    if (!Fill()) {
      Token end;
      // The script lies at the bottom of the stack and is popped last, so this is the end of the
      // script.
      end.where = last_;
      end.lineStart = true;
      ready_.push_back(std::move(end));
    }
  }
  return ready_[ahead];
}

Token Preprocessor::Next() {
  Token t = Peek(0);
  // End stays in the queue, so calls past the end keep returning it.
  if (t.kind != TokenKind::End) ready_.pop_front();
  return t;
}

std::string Preprocessor::ReadRelative(const Token& at, const std::string& name) {
  std::string path = HostName(name);
  // Starts from the file named in the token's location, without a search of the include
  // directories. For a token out of a macro that is the file using the macro, because Expand sets
  // the location so.
  if (path.empty() || path[0] != '/')
    path = DirectoryOf(at.where.file ? *at.where.file : "") + path;
  std::optional<std::string> content = reader_(path);
  if (!content) Fail(at.where, "cannot open " + Quote(name));
  files_.push_back(path);
  return std::move(*content);
}

void Preprocessor::Open(const std::string& path, const SourceLocation* from) {
  std::optional<std::string> content = reader_(path);
  if (!content)
    Fail(from ? *from : SourceLocation{std::make_shared<std::string>(path), 0},
         "cannot read " + Quote(path));
  auto file = std::make_unique<File>();
  file->name = std::make_shared<const std::string>(path);
  file->text = std::move(*content);
  file->headerOnly = IsHeader(path);
  file->tokens = Tokenize(file->text, file->name, file->headerOnly);
  files_.push_back(path);
  stack_.push_back(std::move(file));
}

// The innermost conditional is enough, because its active flag already includes the state of those
// around it.
bool Preprocessor::Active(const File& f) const {
  return f.conditionals.empty() || f.conditionals.back().active;
}

bool Preprocessor::Fill() {
  while (!stack_.empty()) {
    File& f = *stack_.back();
    const Token& t = f.tokens[f.pos];
    if (t.kind == TokenKind::End) {
      if (!f.conditionals.empty()) Fail(f.conditionals.back().where, "missing #endif");
      last_ = t.where;
      stack_.pop_back();
      continue;
    }
    // Directives are handled in skipped text as well, since nested #if and #endif must be matched
    // there.
    if (t.IsPunct("#") && t.lineStart) {
      Token hash = t;
      // pos moves past the whole directive line before Directive runs, so after an #include this
      // file resumes on the line below.
      ++f.pos;
      Directive(f, hash, DirectiveLine(f));
      continue;
    }
    Token tok = t;
    ++f.pos;
    // Comes before the warning check, so odd tokens in headers and skipped branches stay silent.
    if (f.headerOnly || !Active(f)) continue;
    if (tok.kind == TokenKind::Ident && macros_.count(tok.text)) {
      std::vector<Token> out;
      std::set<std::string> active;
      Expand(tok, out, active, 0);
      for (Token& x : out) {
        if (!x.warning.empty()) diagnostics_.Warn(x.where, x.warning);
        // The outermost name, even when the token comes from a macro used inside it. The
        // accelerator table looks for VK_ here.
        x.macro = tok.text;
        ready_.push_back(std::move(x));
      }
      if (out.empty()) continue;
      return true;
    }
    if (!tok.warning.empty()) diagnostics_.Warn(tok.where, tok.warning);
    ready_.push_back(std::move(tok));
    return true;
  }
  return false;
}

// The End token must have lineStart set, as it is what stops the loop on a file's last line.
std::vector<Token> Preprocessor::DirectiveLine(File& f) {
  std::vector<Token> line;
  while (!f.tokens[f.pos].lineStart) line.push_back(f.tokens[f.pos++]);
  return line;
}

void Preprocessor::Directive(File& f, const Token& hash, std::vector<Token> line) {
  if (line.empty()) return;  // a lone "#"
  const Token& name = line[0];
  const std::vector<Token> rest(line.begin() + 1, line.end());
  const std::string d = name.kind == TokenKind::Ident ? name.text : std::string();
  const bool parentActive = Active(f);
  if (d == "ifdef" || d == "ifndef") {
    bool value = false;
    if (parentActive) {
      if (rest.empty() || rest[0].kind != TokenKind::Ident)
        Fail(hash.where, "#" + d + " needs a symbol name");
      value = macros_.count(rest[0].text) != 0;
      if (d == "ifndef") value = !value;
    }
    // Within skipped text the symbol is not examined, and parentActive being false keeps every
    // later branch off too.
    f.conditionals.push_back({parentActive, parentActive && value, value, false, hash.where});
    return;
  }
  if (d == "if") {
    // The && keeps Condition from running in skipped text, where the expression may be one it
    // would reject.
    bool value = parentActive && Condition(hash, rest);
    f.conditionals.push_back({parentActive, value, value, false, hash.where});
    return;
  }
  if (d == "elif" || d == "else" || d == "endif") {
    if (f.conditionals.empty()) Fail(hash.where, "#" + d + " without #if");
    Conditional& c = f.conditionals.back();
    if (d == "endif") {
      f.conditionals.pop_back();
      return;
    }
    if (c.seenElse) Fail(hash.where, "#" + d + " after #else");
    if (d == "else") {
      c.seenElse = true;
      // With #if 0, #elif 1, #else, the #elif has set taken, so active becomes false here.
      c.active = c.parentActive && !c.taken;
      c.taken = true;
      return;
    }
    c.active = c.parentActive && !c.taken && Condition(hash, rest);
    c.taken = c.taken || c.active;
    return;
  }
  if (!parentActive) return;  // other directives count only in active text
  if (d == "include") {
    Include(f, hash, rest);
  } else if (d == "define") {
    Define(hash, rest);
  } else if (d == "undef") {
    if (rest.empty() || rest[0].kind != TokenKind::Ident)
      Fail(hash.where, "#undef needs a symbol name");
    macros_.erase(rest[0].text);
  } else if (d == "error" || d == "warning") {
    std::string text;
    for (const Token& t : rest) text += (text.empty() ? "" : " ") + t.text;
    if (d == "error") Fail(hash.where, "#error " + text);
    diagnostics_.Warn(hash.where, "#warning " + text);
  } else if (d == "pragma") {
    // The key is the path as opened, the same form that FindInclude returns and Include looks up.
    if (!rest.empty() && rest[0].Is(TokenKind::Ident, "once")) once_.insert(*f.name);
  } else if (d != "line" && d != "ident") {
    Fail(name.where, "unknown directive " + Quote("#" + name.text));
  }
}

void Preprocessor::Include(File& f, const Token& hash, const std::vector<Token>& line) {
  std::string name;
  bool quoted = false;
  if (!line.empty() && line[0].kind == TokenKind::String) {
    name = line[0].text;
    quoted = true;
  } else if (!line.empty() && line[0].IsPunct("<")) {
    auto close =
        std::find_if(line.begin() + 1, line.end(), [](const Token& t) { return t.IsPunct(">"); });
    if (close == line.end()) Fail(hash.where, "#include <... needs its '>'");
    // The lexer has cut the name into tokens, so it is taken from the source text between the
    // brackets instead.
    name = f.text.substr(line[0].end, close->begin - line[0].end);
  } else {
    Fail(hash.where, "#include needs \"file\" or <file>");
  }
  // The script is the first entry, so 31 nested includes fit and the next one fails.
  if (stack_.size() >= kMaxIncludeDepth) Fail(hash.where, "#include nested too deeply");
  std::optional<std::string> path = FindInclude(HostName(name), quoted, f);
  if (!path) {
    // A header shared with C++ code may include system headers, which hold nothing for us.
    if (f.headerOnly && !quoted) return;
    Fail(hash.where, "cannot find include file " + Quote(name));
  }
  if (once_.count(*path)) return;
  Open(*path, &hash.where);
}

std::optional<std::string> Preprocessor::FindInclude(const std::string& name, bool quoted,
                                                     const File& from) {
  if (name.empty()) return std::nullopt;
  std::vector<std::string> candidates;
  if (name[0] == '/') {
    candidates.push_back(name);
  } else {
    // Only the quoted form looks beside the including file first; both then go through the include
    // directories in order, and the first readable candidate wins.
    if (quoted) candidates.push_back(DirectoryOf(*from.name) + name);
    for (const std::string& dir : includeDirs_) {
      candidates.push_back(dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name);
    }
  }
  for (const std::string& c : candidates) {
    if (reader_(c)) return c;
  }
  return std::nullopt;
}

void Preprocessor::Define(const Token& hash, const std::vector<Token>& line) {
  if (line.empty() || line[0].kind != TokenKind::Ident) Fail(hash.where, "#define needs a name");
  Macro m;
  m.where = line[0].where;
  size_t i = 1;
  // As in C, the parenthesis must touch the name: F(x) has parameters, while F (x) is a plain
  // macro with the body (x). Parameters are skipped and not stored, since Expand rejects any use
  // of such a macro.
  if (line.size() > 1 && line[1].IsPunct("(") && !line[1].spaceBefore) {
    m.functionLike = true;
    while (i < line.size() && !line[i].IsPunct(")")) ++i;
    if (i == line.size()) Fail(hash.where, "#define of " + Quote(line[0].text) + " needs ')'");
    ++i;
  }
  m.body.assign(line.begin() + i, line.end());
  auto old = macros_.find(line[0].text);
  if (old != macros_.end() &&
      (old->second.functionLike != m.functionLike || !SameBody(old->second.body, m.body))) {
    diagnostics_.Warn(line[0].where, Quote(line[0].text) +
                                         " redefined (before: " + old->second.where.Text() + ")");
  }
  macros_[line[0].text] = std::move(m);
}

bool Preprocessor::Condition(const Token& hash, const std::vector<Token>& line) {
  std::vector<Token> expanded;
  for (size_t i = 0; i < line.size(); ++i) {
    const Token& t = line[i];
    // Handled before expansion, so the symbol is tested by name and not replaced by its value.
    // With defined ( X ) at 0 to 3, at is 2 and i ends on 3, the closing parenthesis.
    if (t.kind == TokenKind::Ident && t.text == "defined") {
      bool paren = i + 1 < line.size() && line[i + 1].IsPunct("(");
      size_t at = i + (paren ? 2 : 1);
      if (at >= line.size() || line[at].kind != TokenKind::Ident ||
          (paren && (at + 1 >= line.size() || !line[at + 1].IsPunct(")"))))
        Fail(t.where, "defined needs a symbol name");
      expanded.push_back(NumberToken(macros_.count(line[at].text) ? "1" : "0", t.where));
      i = at + (paren ? 1 : 0);
    } else if (t.kind == TokenKind::Ident && macros_.count(t.text)) {
      std::set<std::string> active;
      Expand(t, expanded, active, 0);
    } else {
      expanded.push_back(t);
    }
  }
  if (expanded.empty()) Fail(hash.where, "#if needs an expression");
  VectorStream in(std::move(expanded), hash.where);
  ExpressionParser parser(in, diagnostics_, Undefined::Zero);
  Value v = parser.Parse();
  // Tokens left over after a complete expression, as in #if 1 2, are an error.
  if (in.Peek(0).kind != TokenKind::End)
    Fail(in.Peek(0).where, "unexpected " + in.Peek(0).Describe() + " in #if");
  return v.number != 0;
}

void Preprocessor::Expand(const Token& use, std::vector<Token>& out, std::set<std::string>& active,
                          int depth) {
  const Macro& m = macros_.at(use.text);
  if (m.functionLike)
    Fail(use.where, "function-like macro " + Quote(use.text) + " cannot be used here");
  if (depth > kMaxExpansionDepth) Fail(use.where, "macro expansion nested too deeply");
  active.insert(use.text);
  bool first = true;
  for (const Token& b : m.body) {
    Token t = b;
    // Messages then point at the use and not at the #define.
    t.where = use.where;
    t.lineStart = false;
    // The first token takes the spacing of the name it replaces, so Image can still tell whether
    // it touches the token before.
    if (first) t.spaceBefore = use.spaceBefore;
    first = false;
    // A name already being expanded is left as it is, so #define A A ends with the identifier A.
    if (t.kind == TokenKind::Ident && macros_.count(t.text) && !active.count(t.text)) {
      Expand(t, out, active, depth + 1);
    } else {
      out.push_back(std::move(t));
    }
    if (out.size() > kMaxExpansionTokens) Fail(use.where, "macro expansion too large");
  }
  // Released again, so a second use of the macro beside this one is still expanded.
  active.erase(use.text);
}

}  // namespace rc
