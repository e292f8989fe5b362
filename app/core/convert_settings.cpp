// The conversion of older settings files, which kept each on/off option as a text key of
// its own, into the option word.
#include <cctype>

#include "app/settings.h"
#include "app/trace_log.h"

namespace {

// One older key: where it lives, the value assumed when it is missing, how it reads as on,
// the option it becomes, and the UnZip window's choice that follows the option (if any).
struct OlderKey {
  const char* application;
  const char* key;
  const char* defaultValue;
  enum Test { Equals, StartsWithE } test;
  const char* onValue;  // for Equals: the exact, case-sensitive text that means on
  ULONG ProgramSettings::*option;
  ULONG* unZipChoice;
};

using P = ProgramSettings;
const OlderKey OlderKeys[] = {
    {"UnZIP", "Default Respect Path", "Respect", OlderKey::Equals, "Respect", &P::OptRespectPath,
     &UnZipRespectPath},
    {"UnZIP", "Default Overwrite Files", "Overwrite", OlderKey::Equals, "Overwrite",
     &P::OptOverwrite, &UnZipOverwrite},
    {"UnZIP", "Upper case", "Yes", OlderKey::Equals, "Yes", &P::OptUpperCase, nullptr},
    {"UnZIP", "Default Use .ZIP Location", "Not Use", OlderKey::Equals, "Use",
     &P::OptUseZipLocation, &UnZipUseZipLocation},
    {"UnZIP", "Auto Open", "Yes", OlderKey::Equals, "Yes", &P::OptAutoOpen, nullptr},
    {"Settings", "Main ListZip Style", "Extended", OlderKey::StartsWithE, nullptr,
     &P::OptExtendedListStyle, nullptr},
    {"Settings", "Extended Listbox Selection", "Yes", OlderKey::Equals, "Yes",
     &P::OptExtendedSelection, nullptr},
    {"Settings", "Minimize While Processing", "Yes", OlderKey::Equals, "Yes",
     &P::OptMinimizeWhileProcessing, nullptr},
    {"Settings", "Lumora", "Yes", OlderKey::Equals, "Yes", &P::OptLumora, nullptr},
    {"Settings", "LaserJet 2-up", "No", OlderKey::Equals, "Yes", &P::OptLaserJet2Up, nullptr},
    {"Settings", "Save Colors/Fonts", "No", OlderKey::Equals, "Yes", &P::OptSaveColorsFonts,
     nullptr},
    {"UnZIP", "Auto Comments", "Yes", OlderKey::Equals, "Yes", &P::OptAutoComments, nullptr},
    {"ZIP", "Store path of selected dir", "No", OlderKey::Equals, "Yes",
     &P::OptStorePathOfSelectedDir, nullptr},
    {"ZIP", "Store path(s)", "Yes", OlderKey::Equals, "Yes", &P::OptStorePaths, nullptr},
    {"ZIP", "Zip subdir", "Yes", OlderKey::Equals, "Yes", &P::OptZipSubdirs, nullptr},
    {"ZIP", "System/Hidden", "No", OlderKey::Equals, "Yes", &P::OptSystemHidden, nullptr},
    {"ZIP", "Grow", "No", OlderKey::Equals, "Yes", &P::OptGrow, nullptr},
    {"ZIP", "Zip date", "No", OlderKey::Equals, "Yes", &P::OptZipDateLatest, nullptr},
};

ULONG MaskOf(ULONG ProgramSettings::*option) {
  for (const OptionInfo& info : OptionTable)
    if (info.value == option) return info.mask;
  return 0;
}

bool ReadsAsOn(const OlderKey& row, const GuiString& value) {
  if (row.test == OlderKey::StartsWithE)
    return !value.isNothing() && std::toupper(static_cast<unsigned char>(value.text()[0])) == 'E';
  return value == GuiString(row.onValue);
}

}  // namespace

void ConvertIniValues() {
  TracedRoutine routine("ConvertIniValues");
  LogCall();
  for (const OlderKey& row : OlderKeys) {
    GuiString value = row.defaultValue;
    const GuiString stored = szPrfQueryProfileString(IniHandle, row.application, row.key);
    if (stored != GuiString(kProfileErrorText)) value = stored;
    const ULONG mask = MaskOf(row.option);
    if (ReadsAsOn(row, value)) SettingsBits |= mask;
    // The older key goes whether or not it was there.
    if (IniHandle != NULLHANDLE)
      PrfWriteProfileString(IniHandle, row.application, row.key, nullptr);
    CommittedSettings.*row.option = mask & SettingsBits;
    if (row.unZipChoice != nullptr) *row.unZipChoice = CommittedSettings.*row.option;
  }
  WriteSettingsWord();
}
