// The numbers of the language library's texts (qlnls.rc beside this file) that more than one
// part of the program uses, each by one name. A text that one file alone uses is named
// there.
#pragma once

inline constexpr long kHelpText = 19;                  // "~Help"
inline constexpr long kOkText = 20;                    // "~OK"
inline constexpr long kCancelText = 21;                // "~Cancel"
inline constexpr long kSaveSettingsText = 22;          // "Save Clrs/~Fnts/Pos"
inline constexpr long kAddedToText = 238;              // "Added to"
inline constexpr long kExtractedFromText = 239;        // "Extracted from"
inline constexpr long kDoneText = 240;                 // "done"
inline constexpr long kMakingSelfExtractorText = 243;  // "Making the self-extracting program . . ."
inline constexpr long kUnZipTitle = 416;               // "UnZip"
inline constexpr long kPrintTitle = 608;               // "Print"
inline constexpr long kSortingProgressText = 1423;     // "Sorting . . ."
inline constexpr long kAddFilesTitle = 2000;           // "Add Files"
inline constexpr long kProgressTitle = 3308;           // "Progress"
inline constexpr long kTestingArchiveText = 3419;      // "Testing the archive . . ."
inline constexpr long kScanningText = 3420;            // "Scanning for viruses . . ."
inline constexpr long kExtractingToWorkText = 3422;    // "Extracting into the work directory . . ."
inline constexpr long kArchiveMissingText = 5014;      // "This archive file does not exist."
inline constexpr long kFileNotFoundCaption = 5015;     // "File Not Found"
inline constexpr long kWorkDirectoryText =
    5022;  // "The work directory cannot be made current. Check it on th..."
inline constexpr long kWorkDirectoryCaption = 5023;  // "Work Directory Error"
inline constexpr long kDiskFullText =
    5026;  // "There is not enough space on this drive for the extracted..."
inline constexpr long kDiskFullCaption = 5027;  // "Disk Full"
inline constexpr long kUnZipMissingText =
    5030;  // "The UnZip program was not found. Check its name on the Pr..."
inline constexpr long kUnZipMissingCaption = 5031;  // "UnZip Program Not Found"
inline constexpr long kPathNotMadeText =
    5034;  // "The output path does not exist and cannot be created."
inline constexpr long kPathNotMadeCaption = 5035;  // "Output Path Error"
inline constexpr long kFreshenNeverText =
    5038;  // "Never overwrite and Freshen cannot be chosen together: Ne..."
inline constexpr long kFreshenNeverCaption = 5039;  // "Conflicting Options"
inline constexpr long kWorkDirectoryStopText =
    5045;  // "The work directory cannot be made current, so this step s..."
inline constexpr long kWorkDirectoryStopCaption = 5046;  // "Work Directory Error"
inline constexpr long kDirectoryText =
    5047;  // "This directory cannot be made current, so its files were ..."
inline constexpr long kDirectoryCaption = 5048;  // "Directory Error"
inline constexpr long kUnZipNotFoundText =
    5055;  // "The UnZip program was not found. Check its name on the Pr..."
inline constexpr long kUnZipNotFoundCaption = 5056;    // "UnZip Program Not Found"
inline constexpr long kNothingSelectedText = 5063;     // "Select the members to delete first."
inline constexpr long kNothingSelectedCaption = 5064;  // "Nothing Selected"
inline constexpr long kFileExistsText = 5067;          // "This file exists already. Replace it?"
inline constexpr long kFileExistsCaption = 5068;       // "File Exists"
inline constexpr long kDeleteArchiveText = 5071;       // "Delete this archive file?"
inline constexpr long kDeleteArchiveCaption = 5072;    // "Delete Archive File"
inline constexpr long kDeleteFailedText = 5073;        // "This archive file could not be deleted."
inline constexpr long kDeleteFailedCaption = 5074;     // "Delete Error"
inline constexpr long kCommandLineRefusalCaption = 5163;  // "Name Not Usable"
