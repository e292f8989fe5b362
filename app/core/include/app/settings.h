// The product settings file: the two text routines with their "ERROR:" convention, the
// binary read, the reading at start-up, the conversion of older per-option keys and the
// settings written back at exit.
#pragma once
#include "app/globals.h"
#include "app/settings_keys.h"
#include "gui/string.h"
#include "os2.h"

// The text the two string routines answer when a key cannot be read or written.
inline constexpr const char* kProfileErrorText = "ERROR:";

// The settings file's handle: 0 except while settings are being read or written. A handle
// of 0 never reaches a write (to the layer it would mean the user profile).
extern HINI IniHandle;

// The option word as stored, and as read at start-up.
extern ULONG SettingsBits, LoadedSettingsBits;

// The UnZip window's current choices, seeded from the settings when they are read.
extern ULONG UnZipRespectPath, UnZipOverwrite, UnZipUseZipLocation;
extern GuiString UnZipReplaceMode, LastOutputPath;

// The output path history as read at start-up (trimmed); the exit writes the history
// back only when its re-joined text differs from this copy.
extern GuiString OutputPathHistoryText, LoadedOutputPathHistory;

// The stored text of the key, or "ERROR:" when it is missing or cannot be read. Values
// longer than 4095 characters come back cut to 4095.
GuiString szPrfQueryProfileString(HINI profile, const GuiString& application, const GuiString& key);
// Writes the text (Nothing deletes the key): "" on success, "ERROR:" on failure or when the
// handle is 0.
GuiString szPrfWriteProfileString(HINI profile, const GuiString& application, const GuiString& key,
                                  const GuiString& value);
// The two routines for a key of settings_keys.h in the settings file that IniHandle holds.
GuiString QuerySetting(const SettingKey& key);
GuiString WriteSetting(const SettingKey& key, const GuiString& value);
// 0 when exactly itemSize x itemCount bytes were read into the buffer, else -1.
LONG QueryProfileBinary(HINI profile, const GuiString& application, const GuiString& key,
                        void* buffer, USHORT itemSize, USHORT itemCount);

// Whether the settings file's place holds a symbolic link that is never followed: one that
// leads nowhere (no settings file is made through it) or to anything but a file of the
// running user's own. The layer opens no profile through such a link.
bool SettingsFileLinkRefused(const GuiString& path);

// Reads the option word and sets the thirty options (and the UnZip window's three choices).
void GetIniValues();
// Turns the eighteen older per-option keys into the option word, removes them and writes it.
void ConvertIniValues();
// Start-up reading through IniHandle, which the caller has opened: the version check, the
// work location and work directory, the directories and the UnZip programs.
void MainInit1();
// The rest of the start-up reading: Zip program, output path and history, texts, thresholds.
void MainInit2();
// The exit's writing: opens IniFilePath, writes the output path history and the option
// word when they changed, closes the file and leaves IniHandle 0. Nothing is written when
// the file cannot be opened. False when a change could not be written.
bool WriteExitSettings();

// Writes SettingsBits through IniHandle as the one 4-byte item "Settings" / "SettingsBits";
// a handle of 0 writes nothing. False when nothing was written.
bool WriteSettingsWord();

// The history entries 1 to count joined by ">".
GuiString JoinedOutputPathHistory();
