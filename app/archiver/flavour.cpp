// The two vocabulary tests, decided by the program's file title, and the scanners' kinds.
#include "archiver/flavour.h"

#include <string>
#include <string_view>

#include "app/globals.h"
#include "gui/dir.h"

bool ProgramTitleIsPKZIP(const GuiString& program) {
  std::string_view name = program.view();
  // The file name: after the last directory separator or drive colon.
  if (size_t cut = name.find_last_of("\\/:"); cut != std::string_view::npos)
    name.remove_prefix(cut + 1);
  // The title: the file name without its extension.
  if (size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  std::string title(name);
  for (char& c : title)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return title.find("PKZIP") != std::string::npos;
}

bool UnZipProgramIsPKZIP() { return ProgramTitleIsPKZIP(CommittedSettings.UnZipProgram); }

bool ZipProgramIsPKZIP() { return ProgramTitleIsPKZIP(CommittedSettings.ZipProgram); }

ScannerKind ScannerKindOf(const GuiString& program) {
  const GuiString upper = GuiUCase(program);
  if (upper.isNothing()) return ScannerKind::None;
  if (GuiInStr(upper, "OS2SCAN.EXE", 0) >= 0) return ScannerKind::McAfee;
  if (GuiInStr(upper, "IBMAVSP.EXE", 0) >= 0 || GuiInStr(upper, "IBMAVSP2.EXE", 0) >= 0)
    return ScannerKind::IBM;
  // ClamAV by the program's own name, so that a folder's name never makes a scanner known.
  const GuiString name = GuiPathBaseName(GuiTrim(upper));
  if (name == GuiString("CLAMSCAN") || name == GuiString("CLAMDSCAN")) return ScannerKind::ClamAV;
  return ScannerKind::None;
}
