// The statements of resource scripts: DLGTEMPLATE with DIALOG, CONTROL and the short
// control forms, MENU, ACCELTABLE, STRINGTABLE, HELPTABLE, HELPSUBTABLE, POINTER, ICON,
// BITMAP, RCDATA and CODEPAGE. Blocks take BEGIN/END or { }.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "forms.h"
#include "preprocessor.h"
#include "resource_set.h"

namespace rc {

class Parser {
 public:
  Parser(Preprocessor& in, Diagnostics& diagnostics) : in_(in), diagnostics_(diagnostics) {}

  ResourceSet Run();

 private:
  // Tokens and values.
  void Expect(const char* punct);
  bool Accept(const char* punct);
  bool OptionalField();  // a "," and then a value that is not left empty
  Value Expression(const char* what);
  int64_t Number(const char* what, int64_t min, int64_t max);
  uint16_t Id(const char* what);
  int16_t Coordinate(const char* what);
  uint32_t Style(uint32_t defaults, const char* what);
  uint16_t Flags16(const char* what);
  std::string String(const char* what);
  uint16_t ResourceId();
  void SkipLoadOptions();
  SourceLocation Begin();
  bool AtEnd(const SourceLocation& begin);
  // The values; first receives the first value when it is a number.
  Bytes ValueList(const char* what, std::optional<Value>* first = nullptr);

  // Statements.
  void DialogTemplate(const Token& keyword);
  DialogItem Control(const Token& keyword, int depth);
  void ControlExtras(DialogItem& item, int depth);
  std::string ControlText();
  WindowClass Class();
  void PresParams(DialogItem& item);
  void CheckControlIds(const DialogItem& item, std::map<uint16_t, SourceLocation>& seen);
  void Menu(const Token& keyword);
  std::vector<MenuItem> MenuItems(const SourceLocation& begin, int depth,
                                  std::map<uint16_t, SourceLocation>& seen);
  void AccelTable(const Token& keyword);
  void StringTable(const Token& keyword);
  void HelpTable(const Token& keyword);
  void HelpSubTable(const Token& keyword);
  void Image(const Token& keyword, uint16_t type);
  void RcData(const Token& keyword);
  void Add(uint16_t type, uint16_t id, Bytes bytes, const SourceLocation& where);

  Preprocessor& in_;
  Diagnostics& diagnostics_;
  ResourceSet resources_;
  uint16_t codepage_ = 850;
};

}  // namespace rc
