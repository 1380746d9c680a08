// The two folders the program keeps its files in. On Windows both were the
// executable's folder; here the installed files are read-only, so what the
// program writes goes to the user's data folder instead.
#pragma once

#include "platform/mfc/String.h"

// Folder of the installed, read-only program files (libraries, add-ins),
// with a trailing separator: $VL_PROGRAM_DIR when set, else the folder of
// the running executable.
CString VlProgramDir();

// Folder for files the program writes (the trace log), with a trailing
// separator: $XDG_DATA_HOME/Vorlant/, else ~/.local/share/Vorlant/. Made
// when missing.
CString VlUserDataDir();
