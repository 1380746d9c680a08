// What the desktop needs to open designs with the program: a desktop entry
// starting it with the file, the design mime type ("*.qssch" in any case)
// and the two icons, under the user's data folder. Files are written only
// when their text changed; the desktop's caches are refreshed then.
#pragma once

#include <string>

// $XDG_DATA_HOME, else ~/.local/share.
std::string VlDesktopDataHome();
// The path of the running program; empty when it cannot be read.
std::string VlRunningExecutable();
// One argument of a desktop entry's Exec line: quoted, every character the
// quoting reserves escaped, then escaped again for the entry file and its
// field codes, so no path can add arguments or field codes of its own.
std::string VlDesktopExecArgument(const std::string& arg);
// Writes the entry, the mime type and the icons below dataHome for the
// program at executable. Answers how many files were (re)written; never
// throws, silent on failure.
int VlRegisterDesktopFiles(const std::string& dataHome, const std::string& executable);
