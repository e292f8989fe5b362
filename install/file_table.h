// The product's files as this platform has them, in the installer's groups, and the
// desktop objects the installer makes for them.
#pragma once

// Every name fits a slot of 13 characters (12 and the terminating zero).
inline constexpr char kSettingsFile[13] = "Quillarn.ini";
// Copied always.
inline constexpr char kGroupA[][13] = {"Install.txt", "ReadMe.txt", "Install", "UnZip"};
// Copied when no installation archive is present; else they come out of the archive.
inline constexpr char kGroupB[][13] = {"FILE_ID.DIZ", "SysOp.txt"};
inline constexpr char kGroupC[][13] = {
    "Quillarn", "Quillarn.hlp", "Quillarn.htm", "History.txt", "unzipsfx", "Warranty.txt",
    "QLNLS.dll", "QL_Black.png", "QL_Fldr1.png", "QL_Fldr2.png", "QL_Trans.png", "Zip",
    // The platform's command processor and system programs, which the program runs
    // from its own directory.
    "cmd.exe", "Attrib.exe", "xcopy.exe", "Print.com", "ping.exe", "E.exe"};
// Written by the installer into the target: the directories it created, one a line.
inline constexpr char kCreatedDirsFile[13] = "Install.log";

// One desktop object; "%T" in the setup string stands for the target with its "\".
struct DesktopObject {
  const char* className;
  const char* title;
  const char* setup;
  const char* location;
};

inline constexpr DesktopObject kDesktopObjects[] = {
    {"WPFolder", "Vel Quillarn",
     "OBJECTID=<QuillarnFolder>;ICONFILE=%TQL_Fldr1.png;ICONNFILE=1,%TQL_Fldr2.png;",
     "<WP_DESKTOP>"},
    {"WPProgram", "Read Me", "OBJECTID=<QuillarnReadMe>;EXENAME=E.EXE;PARAMETERS=%TReadMe.txt;",
     "<QuillarnFolder>"},
    {"WPShadow", "Vel Web Page", "OBJECTID=<QuillarnWebPage>;SHADOWID=%TQuillarn.htm;",
     "<QuillarnFolder>"},
    {"WPProgram", "Quillarn",
     "OBJECTID=<QuillarnProgram>;EXENAME=%TQuillarn;ASSOCFILTER=*.zip;ICONFILE=%TQL_Trans.png;",
     "<QuillarnFolder>"},
    {"WPProgram", "Quillarn^AutoUnZip",
     "OBJECTID=<QuillarnAutoUnZip>;EXENAME=%TQuillarn;PARAMETERS=/U;ICONFILE=%TQL_Trans.png;",
     "<QuillarnFolder>"},
    {"WPFolder", "Icons", "OBJECTID=<QuillarnIcons>;", "<QuillarnFolder>"},
    {"WPShadow", "Transparent", "OBJECTID=<QuillarnIconTrans>;SHADOWID=%TQL_Trans.png;",
     "<QuillarnIcons>"},
    {"WPShadow", "Black", "OBJECTID=<QuillarnIconBlack>;SHADOWID=%TQL_Black.png;",
     "<QuillarnIcons>"},
    {"WPShadow", "Closed Folder", "OBJECTID=<QuillarnIconFldr1>;SHADOWID=%TQL_Fldr1.png;",
     "<QuillarnIcons>"},
    {"WPShadow", "Open Folder", "OBJECTID=<QuillarnIconFldr2>;SHADOWID=%TQL_Fldr2.png;",
     "<QuillarnIcons>"},
};
