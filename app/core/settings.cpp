// The product settings file: the profile routines, the reading at start-up and the
// settings written back at exit.
#include "app/settings.h"

#include <initializer_list>
#include <string>

#include "app/procedure.h"
#include "app/startup.h"
#include "app/trace_log.h"
#include "app/utilities.h"
#include "gui/decimal.h"
#include "gui/profile.h"
#include "os2/host.h"

HINI IniHandle = NULLHANDLE;
ULONG SettingsBits = 0, LoadedSettingsBits = 0;
ULONG UnZipRespectPath = 0, UnZipOverwrite = 0, UnZipUseZipLocation = 0;
GuiString UnZipReplaceMode, LastOutputPath;
GuiString OutputPathHistoryText, LoadedOutputPathHistory;

namespace {

constexpr ULONG kProfileBufferSize = 4096;
// The archivers' result codes that a threshold may let pass.
constexpr LONG kThresholdLowest = 0, kThresholdHighest = 2;

bool IsError(const GuiString& text) { return text == GuiString(kProfileErrorText); }

}  // namespace

GuiString szPrfQueryProfileString(HINI profile, const GuiString& application,
                                  const GuiString& key) {
  TracedRoutine routine("szPrfQueryProfileString");
  LogCall(application, key);
  std::string buffer(kProfileBufferSize, ' ');
  const ULONG length = PrfQueryProfileString(profile, application.text(), key.text(), nullptr,
                                             buffer.data(), kProfileBufferSize);
  if (length == 0) return kProfileErrorText;
  return GuiStringFromBuffer(buffer.data(), LONG(kProfileBufferSize));
}

GuiString szPrfWriteProfileString(HINI profile, const GuiString& application, const GuiString& key,
                                  const GuiString& value) {
  TracedRoutine routine("szPrfWriteProfileString");
  LogCall(application, key, value);
  if (profile == NULLHANDLE) return kProfileErrorText;
  return PrfWriteProfileString(profile, application.text(), key.text(), value.text())
             ? GuiString("")
             : GuiString(kProfileErrorText);
}

LONG QueryProfileBinary(HINI profile, const GuiString& application, const GuiString& key,
                        void* buffer, USHORT itemSize, USHORT itemCount) {
  if (application.isNothing() || key.isNothing() || itemSize == 0 || itemCount == 0 ||
      buffer == nullptr)
    return -1;
  const ULONG wanted = ULONG(itemSize) * itemCount;
  ULONG size = 0;
  if (!PrfQueryProfileSize(profile, application.text(), key.text(), &size) || size != wanted)
    return -1;
  ULONG length = wanted;
  if (!PrfQueryProfileData(profile, application.text(), key.text(), buffer, &length) ||
      length != wanted)
    return -1;
  return 0;
}

GuiString QuerySetting(const SettingKey& key) {
  return szPrfQueryProfileString(IniHandle, key.application, key.key);
}

GuiString WriteSetting(const SettingKey& key, const GuiString& value) {
  return szPrfWriteProfileString(IniHandle, key.application, key.key, value);
}

bool SettingsFileLinkRefused(const GuiString& path) {
  return !path.isNothing() && Os2ProfileLinkRefused(path.text());
}

bool WriteSettingsWord() {
  if (IniHandle == NULLHANDLE) return false;
  return GuiProfileWriteData(IniHandle, setting_key::kSettingsBits.application,
                             setting_key::kSettingsBits.key, &SettingsBits, 4, 1) == 0;
}

namespace {

// Sets every option from the word, and the UnZip window's choices with their options.
void ApplySettingsWord(ULONG word) {
  ProgramSettings& s = CommittedSettings;
  for (const OptionInfo& option : OptionTable) s.*option.value = word & option.mask;
  UnZipRespectPath = s.OptRespectPath;
  UnZipOverwrite = s.OptOverwrite;
  UnZipUseZipLocation = s.OptUseZipLocation;
}

// The stored text of the key, or the setting's current value when it is missing; trimmed.
void ReadTextSetting(const SettingKey& key, GuiString& setting) {
  GuiString value = setting;
  const GuiString stored = QuerySetting(key);
  if (!IsError(stored)) value = stored;
  setting = GuiTrim(value);
}

// Where a program is looked for when its key holds nothing usable.
struct ProgramCandidate {
  enum Kind {
    InProgramDirectory,  // ProgramDirectory + name, when that file exists
    AlongPathByName,     // found along PATH: kept as the plain name
    AlongPathFullName,   // found along PATH: kept as the full name found
  } kind;
  const char* name;
};

GuiString FindProgram(std::initializer_list<ProgramCandidate> candidates,
                      const GuiString& fallback) {
  for (const ProgramCandidate& candidate : candidates) {
    switch (candidate.kind) {
      case ProgramCandidate::InProgramDirectory: {
        const GuiString path = ProgramDirectory + candidate.name;
        if (FileDoesExist(path)) return path;
        break;
      }
      case ProgramCandidate::AlongPathByName:
        if (SearchPath(candidate.name) == 0) return candidate.name;
        break;
      case ProgramCandidate::AlongPathFullName:
        if (SearchPath(candidate.name) == 0) return SearchPathResult(candidate.name);
        break;
    }
  }
  return fallback;
}

// A program setting: the stored text when it is not blank, else the first candidate found,
// else the built-in default. A program found by the search is not written to the file.
void ReadProgramSetting(const SettingKey& key, std::initializer_list<ProgramCandidate> candidates,
                        GuiString& setting) {
  GuiString value = QuerySetting(key);
  if (IsError(value) || IsBlank(value)) value = FindProgram(candidates, setting);
  setting = GuiTrim(value);
}

// A threshold kept as text in the file: a text that is not a number reads as 0. A number
// whose whole part lies outside 0 to 2 would wrap in the 16-bit word (and then judge every
// run a failure): the default is kept, and the trace log says so.
void ReadThresholdSetting(const SettingKey& key, SHORT& threshold) {
  const GuiString stored = QuerySetting(key);
  if (IsError(stored)) return;
  const LONG whole = GuiDecimalToLong(GuiDecimalParse(GuiTrim(stored).text()));
  if (whole < kThresholdLowest || whole > kThresholdHighest) {
    LogWrite(GuiString(key.key) + " " + GuiTrim(stored) + " lies outside " + GuiStr(kThresholdLowest) +
             " to " + GuiStr(kThresholdHighest) + ": " + GuiStr(threshold) + " is kept");
    return;
  }
  threshold = SHORT(whole);
}

void ReadVersion() {
  GuiString stored = QuerySetting(setting_key::kVersion);
  stored = IsError(stored) ? GuiString("") : GuiTrim(stored);
  if (stored != ProgramVersion) WriteSetting(setting_key::kVersion, ProgramVersion);
  if (GuiDecimalParse(stored.text()) > GuiDecimalFromInt(0))
    GetIniValues();
  else
    ConvertIniValues();
}

// A stored work location is used only when its drive can be made current; otherwise the
// default is written back and used.
void ReadWorkLocation() {
  GuiString value = WorkLocation;
  const GuiString stored = QuerySetting(setting_key::kWorkLocation);
  if (!IsError(stored)) {
    const GuiString location = GuiTrim(stored);
    SplitPath(location);
    if (ChangeDrive(SplitDrive) != 0)
      WriteSetting(setting_key::kWorkLocation, WorkLocation);
    else
      value = location;
  }
  WorkLocation = GuiTrim(value);
}

// Splits the stored history at ">" into at most ten entries.
void ReadOutputPathHistory() {
  OutputPathHistoryText = "";
  LoadedOutputPathHistory = "";
  OutputPathHistoryCount = 0;
  const GuiString stored = QuerySetting(setting_key::kOutputPathHistory);
  if (IsError(stored)) return;
  GuiString rest = GuiTrim(stored);
  LoadedOutputPathHistory = rest;
  OutputPathHistoryText = rest;
  SHORT i = 1;
  for (; i <= kOutputPathHistoryMax && rest != GuiString(""); ++i) {
    const LONG position = GuiInStr(rest, ">", 0);
    if (position >= 0) {
      OutputPathHistory[i] = GuiLeft(rest, position);
      rest = GuiMid(rest, position + 1, GuiLen(rest));
    } else {
      OutputPathHistory[i] = GuiTrim(rest);
      rest = "";
    }
  }
  OutputPathHistoryCount = SHORT(i - 1);
}

}  // namespace

void GetIniValues() {
  TracedRoutine routine("GetIniValues");
  LogCall();
  SettingsBits = 0;
  if (QueryProfileBinary(IniHandle, setting_key::kSettingsBits.application,
                         setting_key::kSettingsBits.key, &SettingsBits, 4, 1) == 0) {
    ApplySettingsWord(SettingsBits);
  } else {
    SettingsBits = 0;
    // No option word yet: the UnZip window's choices start from the options' defaults.
    UnZipRespectPath = CommittedSettings.OptRespectPath;
    UnZipOverwrite = CommittedSettings.OptOverwrite;
    UnZipUseZipLocation = CommittedSettings.OptUseZipLocation;
  }
  LoadedSettingsBits = SettingsBits;
}

void MainInit1() {
  EnterTracedProcedure("MainInit1");
  ProgramSettings& s = CommittedSettings;
  ReadVersion();
  ReadWorkLocation();
  SetUpWorkDirectory();
  ReadTextSetting(setting_key::kDefaultZipLocation, s.DefaultZipLocation);
  CurrentZipDirectory = s.DefaultZipLocation;
  ReadTextSetting(setting_key::kZipFileRepository, s.ZipFileRepository);
  ReadProgramSetting(setting_key::kUnZipProgram,
                     {{ProgramCandidate::InProgramDirectory, "UnZip32.exe"},
                      {ProgramCandidate::InProgramDirectory, "UnZip.exe"},
                      {ProgramCandidate::AlongPathByName, "UnZip32.exe"},
                      {ProgramCandidate::AlongPathByName, "UnZip.exe"}},
                     s.UnZipProgram);
  ReadProgramSetting(setting_key::kUnZipSfxProgram,
                     {{ProgramCandidate::InProgramDirectory, "UnZipSFX.exe"},
                      {ProgramCandidate::AlongPathFullName, "UnZipSFX.exe"}},
                     s.UnZipSfxProgram);
}

void MainInit2() {
  EnterTracedProcedure("MainInit2");
  ProgramSettings& s = CommittedSettings;
  ReadProgramSetting(setting_key::kZipProgram,
                     {{ProgramCandidate::InProgramDirectory, "Zip.exe"},
                      {ProgramCandidate::AlongPathByName, "Zip.exe"}},
                     s.ZipProgram);

  GuiString outputPath = QuerySetting(setting_key::kDefaultOutputPath);
  if (IsError(outputPath)) {
    SplitPath(IniFilePath);
    outputPath = SplitDrive + "\\QLOutput";
  }
  s.DefaultOutputPath = GuiTrim(outputPath);
  LastOutputPath = s.DefaultOutputPath;

  ReadTextSetting(setting_key::kDefaultZipSort, s.DefaultZipSort);
  ReadTextSetting(setting_key::kPrinterPort, s.PrinterPort);
  ReadTextSetting(setting_key::kViewProgram, s.ViewProgram);
  ReadTextSetting(setting_key::kViewProgramParams, s.ViewProgramParams);
  ReadTextSetting(setting_key::kScanProgram, s.ScanProgram);
  ReadTextSetting(setting_key::kScanProgramParams, s.ScanProgramParams);
  ReadTextSetting(setting_key::kScanProgramReportFile, s.ScanProgramReportFile);
  ReadOutputPathHistory();
  ReadTextSetting(setting_key::kCompression, s.Compression);
  ReadTextSetting(setting_key::kDefaultReplaceFiles, s.DefaultReplaceFiles);
  UnZipReplaceMode = s.DefaultReplaceFiles;
  ReadTextSetting(setting_key::kZipReplace, s.ZipReplace);
  ReadThresholdSetting(setting_key::kMinimumOkUnZipError, s.MinimumOkUnZipError);
  ReadThresholdSetting(setting_key::kMinimumOkTestError, s.MinimumOkTestError);
  ReadTextSetting(setting_key::kWebBrowser, s.WebBrowser);
}

GuiString JoinedOutputPathHistory() {
  GuiString joined = "";
  for (SHORT i = 1; i <= OutputPathHistoryCount && i <= kOutputPathHistoryMax; ++i) {
    if (i > 1) joined += ">";
    joined += OutputPathHistory[i];
  }
  return joined;
}

bool WriteExitSettings() {
  IniHandle = GuiProfileOpen(IniFilePath);
  if (IniHandle == NULLHANDLE) return false;
  bool written = true;
  if (OutputPathHistoryCount > 0) {
    const GuiString joined = JoinedOutputPathHistory();
    if (joined != LoadedOutputPathHistory)
      written = !IsError(WriteSetting(setting_key::kOutputPathHistory, joined));
  }
  SettingsBits = 0;
  for (const OptionInfo& option : OptionTable) SettingsBits |= CommittedSettings.*option.value;
  if (SettingsBits != LoadedSettingsBits) written = WriteSettingsWord() && written;
  GuiProfileClose(IniHandle);
  IniHandle = NULLHANDLE;
  return written;
}
