// The settings file's keys with their applications, each spelled once: the reading at
// start, the Settings notebook's commit, the exit and the windows that keep a setting of
// their own all name a key by its constant here.
#pragma once

struct SettingKey {
  const char* application;
  const char* key;
};

namespace setting_key {
inline constexpr SettingKey kVersion{"Version", "Number"};
inline constexpr SettingKey kSettingsBits{"Settings", "SettingsBits"};

inline constexpr SettingKey kDefaultZipLocation{"UnZIP", "Default .ZIP File Location"};
inline constexpr SettingKey kZipFileRepository{"UnZIP", "Zip File Repository After Unzipping"};
inline constexpr SettingKey kUnZipProgram{"UnZIP", "UnZIP Program Location"};
inline constexpr SettingKey kUnZipSfxProgram{"UnZIP", "UnZipSFX Program Location"};
inline constexpr SettingKey kDefaultOutputPath{"UnZIP", "Default Output Path"};
inline constexpr SettingKey kOutputPathHistory{"UnZIP", "Output Path History"};
inline constexpr SettingKey kDefaultZipSort{"UnZIP", "Default Zip Sort"};
inline constexpr SettingKey kPrinterPort{"UnZIP", "Printer Port"};
inline constexpr SettingKey kViewProgram{"UnZIP", "UnZIP View Program"};
inline constexpr SettingKey kViewProgramParams{"UnZIP", "UnZIP View Program Start Params"};
inline constexpr SettingKey kDefaultReplaceFiles{"UnZIP", "Default Replace Files"};
inline constexpr SettingKey kMinimumOkUnZipError{"UnZIP", "Minimum OK UnZip Error"};
inline constexpr SettingKey kMinimumOkTestError{"UnZIP", "Minimum OK Test Error"};

inline constexpr SettingKey kZipProgram{"ZIP", "ZIP Program Location"};
inline constexpr SettingKey kWorkLocation{"ZIP", "Work Location"};
inline constexpr SettingKey kCompression{"ZIP", "Compression"};
inline constexpr SettingKey kZipReplace{"ZIP", "Replace"};

inline constexpr SettingKey kScanProgram{"Scan", "Scan Program"};
inline constexpr SettingKey kScanProgramParams{"Scan", "Scan Program Params"};
inline constexpr SettingKey kScanProgramReportFile{"Scan", "Scan Program Report File"};

inline constexpr SettingKey kWebBrowser{"Internet", "Web Browser"};
}  // namespace setting_key
