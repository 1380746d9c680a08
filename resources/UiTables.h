// The user interface's tables as plain data: menus, accelerator tables,
// toolbars, command prompts, pictures and cursors. The window layer builds
// its menus, keys, bars and cursors from them (VlInstallUiTables).
#pragma once

#include <cstddef>

#include "platform/mfc/AfxTypes.h"

template <class T>
struct VlTableView {
  const T* items = nullptr;
  size_t count = 0;
  const T* begin() const { return items; }
  const T* end() const { return items + count; }
  size_t size() const { return count; }
  const T& operator[](size_t i) const { return items[i]; }
};

// A menu is a flat list: a popup opens with kPopup and ends with kEnd;
// the top level of a menu bar is a list of popups (and separators).
enum class VlMenuKind : BYTE { kItem, kSeparator, kPopup, kEnd };
constexpr BYTE kVlMenuChecked = 0x01;
constexpr BYTE kVlMenuGrayed = 0x02;
struct VlMenuEntry {
  VlMenuKind kind;
  UINT id;  // commands only
  const char* text;
  BYTE state;  // kVlMenu* flags
};
struct VlMenuTable {
  UINT id;
  VlTableView<VlMenuEntry> entries;
};

// Accelerator keys by virtual key code.
constexpr BYTE kVlAccelShift = 0x04;
constexpr BYTE kVlAccelControl = 0x08;
constexpr BYTE kVlAccelAlt = 0x10;
struct VlAccelEntry {
  BYTE modifiers;  // kVlAccel* flags
  WORD key;        // virtual key code
  UINT command;
};
struct VlAccelTable {
  UINT id;
  VlTableView<VlAccelEntry> entries;
};

// A toolbar's buttons: a command with its picture, or a separator
// (command 0).
struct VlToolButton {
  UINT command;
  UINT picture;
};
struct VlToolBarTable {
  UINT id;
  const char* windowText;
  VlTableView<VlToolButton> buttons;
};

// Pictures as SVG text.
struct VlPicture {
  UINT id;
  const char* name;
  const char* svg;
};
struct VlCursorPicture {
  UINT id;
  const char* name;
  const char* svg;
  int hotX;
  int hotY;
};

// A command's prompt: the status text, then after "\n" the tooltip.
struct VlPrompt {
  UINT id;
  const char* text;
};

VlTableView<VlMenuTable> VlMenuTables();
VlTableView<VlAccelTable> VlAccelTables();
VlTableView<VlToolBarTable> VlToolBarTables();
VlTableView<VlPicture> VlPictureTable();
VlTableView<VlCursorPicture> VlCursorTable();
// Sorted by id.
VlTableView<VlPrompt> VlPromptTable();

const VlMenuTable* VlFindMenuTable(UINT id);
const VlAccelTable* VlFindAccelTable(UINT id);
const VlToolBarTable* VlFindToolBarTable(UINT id);
const VlPicture* VlFindPicture(UINT id);
const VlCursorPicture* VlFindCursor(UINT id);
// The prompt of a command, or null.
const char* VlFindPrompt(UINT id);

// Hands the tables to the window layer (menus, keys, bars, pictures,
// cursors). Calling it again is harmless.
void VlInstallUiTables();
