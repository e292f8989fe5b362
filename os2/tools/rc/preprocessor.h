// The preprocessor of resource scripts: #include "..." and <...> along the include
// directories, object-like #define and #undef, #ifdef, #ifndef, #if, #elif, #else,
// #endif, #error, #pragma once. Headers (.h files) contribute only their directives, so
// a header shared with C++ code may hold declarations too, and its #include <...> of a
// system header that no include directory holds is passed over. RC_INVOKED is defined.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "expression.h"

namespace rc {

using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

class Preprocessor : public TokenStream {
 public:
  Preprocessor(const std::string& scriptPath, std::vector<std::string> includeDirs,
               FileReader reader, Diagnostics& diagnostics);

  const Token& Peek(size_t ahead = 0) override;
  Token Next() override;

  // Every file read so far (the script and its includes), for dependency lists.
  const std::vector<std::string>& files() const { return files_; }
  // Reads a file the script names (images), relative to the file the token came from.
  std::string ReadRelative(const Token& at, const std::string& name);

 private:
  struct Macro {
    std::vector<Token> body;
    bool functionLike = false;
    SourceLocation where;
  };
  struct Conditional {
    bool parentActive;
    bool active;
    bool taken;
    bool seenElse;
    SourceLocation where;
  };
  struct File {
    std::shared_ptr<const std::string> name;
    std::string text;
    std::vector<Token> tokens;
    size_t pos = 0;
    bool headerOnly = false;
    std::vector<Conditional> conditionals;
  };

  void Open(const std::string& path, const SourceLocation* from);
  bool Fill();
  bool Active(const File& f) const;
  std::vector<Token> DirectiveLine(File& f);
  void Directive(File& f, const Token& hash, std::vector<Token> line);
  void Include(File& f, const Token& hash, const std::vector<Token>& line);
  void Define(const Token& hash, const std::vector<Token>& line);
  bool Condition(const Token& hash, const std::vector<Token>& line);
  void Expand(const Token& use, std::vector<Token>& out, std::set<std::string>& active, int depth);
  std::optional<std::string> FindInclude(const std::string& name, bool quoted, const File& from);

  std::vector<std::string> includeDirs_;
  FileReader reader_;
  Diagnostics& diagnostics_;
  std::vector<std::unique_ptr<File>> stack_;
  std::map<std::string, Macro> macros_;
  std::deque<Token> ready_;
  std::vector<std::string> files_;
  std::set<std::string> once_;  // files that said #pragma once
  SourceLocation last_;
};

}  // namespace rc
