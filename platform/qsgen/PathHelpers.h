// The framework module's path and file helpers. Paths are the file
// system's bytes; '/' separates folders.
#pragma once

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/String.h"

// The folder of a path with its trailing '/' ("/a/b.txt" gives "/a/";
// "b.txt" gives "").
CString GetDir(const char* path);
// TRUE for an existing regular file (links followed).
BOOL FileExists(const char* path);
// A leading "~/" becomes the home folder; a relative path is taken from the
// working folder. "." and ".." parts are resolved without reading links.
CString ExpandPath(const char* path);
// The user's documents folder with its trailing '/': XDG_DOCUMENTS_DIR as
// the user-dirs file of the configuration folder names it, else
// ~/Documents when it exists, else the home folder.
CString GetUserDocumentsDir();
