// The symbol-library module: library folders, listing, reading and
// writing library symbols. Every function is safe from any thread at once;
// a reader sees a library either before or after a concurrent write, never
// half of it. A failing call answers FALSE and leaves a message naming the
// file and the fault for VlLibDll_GetLastError (kept per thread).
//
// File format (".qslib", version 1), every integer little-endian:
//   header, 24 bytes:
//     DWORD magic 0x424C5351 ("QSLB"), WORD format version, WORD oldest
//     reader version (a file whose oldest reader is newer than this module
//     is refused), DWORD flags (0), DWORD symbol count (at most 1,000,000),
//     DWORD index size in bytes, DWORD CRC-32 of the header's first 20 bytes
//     and the index;
//   index: per symbol, names strictly ascending by bytes: WORD name length
//     (1 to 255), the name (Windows-1252 bytes), DWORD record offset (from
//     the end of the index), DWORD record length (1 to 64 MiB), DWORD CRC-32
//     (IEEE) of the record;
//   records: back to back in index order, nothing after the last; each is
//     an archive of one CLibSymbol written by WriteObject, its name the
//     index's.
// Listing reads header and index only; loading a symbol reads them and its
// record. A write copies the records it keeps byte for byte into a
// temporary file in the same folder and renames it over the library.
#pragma once

#include "platform/mfc/Arrays.h"
#include "platform/mfc/String.h"
#include "platform/vllib/LibElement.h"
#include "platform/vllib/LibSymbol.h"

constexpr DWORD VLLIB_MAGIC = 0x424C5351;
constexpr WORD VLLIB_FORMAT_VERSION = 1;

// The library folder: the settings value "Directories"/"Library path" when
// set, else the per-user folder (data folder + "Library/"), made when
// missing. Once per process that folder gets a symbolic link to each
// library of defaultFolder and of the shipped folder whose name it lacks.
CString VlLibDll_GetLibraryPath(const CString& defaultFolder);
// Full paths of the regular files (links followed) ending ".qslib" in any
// case, directly in the folder, sorted by bytes.
BOOL VlLibDll_ListActiveLibraries(CStringArray& paths, const CString& folder);
// One element per symbol, replacing what the array held; none when the
// library cannot be read.
BOOL VlLibDll_ListLibrary(const CString& path, CLibElementArray& elements);
// The symbol of exactly that name; FALSE, the symbol emptied, when the
// library or the symbol cannot be read. The last argument is 1.
BOOL VlLibDll_GetSymbol(const CString& path, const CString& name, CLibSymbol& symbol, int flag);
// Creates an empty library; FALSE when the file exists or cannot be made.
BOOL VlLibDll_AddLibrary(const CString& path);
// Writes the symbols (CLibSymbol*) into the library, each replacing the
// symbol of its exact name (the last of duplicates wins); a missing file is
// made. A library that cannot be read stays untouched and FALSE answers.
BOOL VlLibDll_AddSymbol(const CString& path, const CObArray& symbols);
// The message of this thread's last failing call ("" after none).
CString VlLibDll_GetLastError();

// The folder of the libraries shipped with the program, with a trailing
// separator: the build tree's while the program runs from it, else the
// installed data folder.
CString VlLibDll_GetShippedLibraryPath();
