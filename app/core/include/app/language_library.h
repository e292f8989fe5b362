// The language library QLNLS, which holds every text of the program by number.
#pragma once

// The library's module name, without directory and extension.
inline constexpr const char* kLanguageLibraryName = "QLNLS";

// Loads the library into LanguageModule: the copy in ProgramDirectory when there is one,
// else the one the system finds along LIBPATH. When none loads, the user is told so in a
// box owned by the main window, exit code 1 is kept and the quit is posted; the answer is
// then false and LanguageModule stays 0.
bool LoadLanguageLibrary();
