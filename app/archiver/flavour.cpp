// The two vocabulary tests, decided by the program's file title.
#include "archiver/flavour.h"

#include <string>
#include <string_view>

#include "app/globals.h"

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
