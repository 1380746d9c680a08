// The program's user-interface resources as tables: menus with their
// popups, accelerator tables, toolbars (button commands and the images
// they show), pictures (SVG text or a file under the installed resource
// folder) and cursors (a picture and its hot spot).
//
// The resource library fills the tables as it loads (VlResources()); the
// window layer reads them by id (CMenu::LoadMenu, LoadAccelerators,
// LoadCursor, toolbars). The registry lives in this header so that a
// library below the window layer can fill it without linking it.
#pragma once

#include <vector>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/String.h"

// One menu item: a command (id, text with "&" mnemonic and "\t" key text),
// a separator (MF_SEPARATOR in flags), or a popup (items not empty).
// flags may carry MF_GRAYED and MF_CHECKED for the item's first state.
struct VlMenuItemRes {
  UINT id = 0;
  const char* text = "";
  UINT flags = 0;
  std::vector<VlMenuItemRes> items;
};

// A menu bar or a menu of context popups: its top-level items.
struct VlMenuRes {
  UINT id = 0;
  std::vector<VlMenuItemRes> items;
};

// One key: fVirt as ACCEL (FVIRTKEY, FSHIFT, FCONTROL, FALT), the virtual
// key (or character) and the command.
struct VlAccelRes {
  BYTE fVirt = 0;
  WORD key = 0;
  WORD cmd = 0;
};

struct VlAccelTableRes {
  UINT id = 0;
  std::vector<VlAccelRes> entries;
};

// A toolbar button: the command and the picture it shows (an id of the
// picture table); id 0 is a separator.
struct VlToolBarButtonRes {
  UINT id = 0;
  UINT image = 0;
};

struct VlToolBarRes {
  UINT id = 0;
  int cx = 20;  // picture size of the buttons
  int cy = 20;
  std::vector<VlToolBarButtonRes> buttons;
};

// A picture: SVG text, or the name of an SVG or PNG file in the installed
// resource folder (VlResourceFolder()).
struct VlImageRes {
  UINT id = 0;
  const char* svg = nullptr;
  const char* file = nullptr;
};

// A cursor: a picture drawn size x size pixels with the hot spot inside.
struct VlCursorRes {
  UINT id = 0;
  UINT image = 0;
  int size = 32;
  int hotX = 0;
  int hotY = 0;
};

struct VlResourceTables {
  std::vector<VlMenuRes> menus;
  std::vector<VlAccelTableRes> accelerators;
  std::vector<VlToolBarRes> toolbars;
  std::vector<VlImageRes> images;
  std::vector<VlCursorRes> cursors;

  const VlMenuRes* FindMenu(UINT id) const { return Find(menus, id); }
  const VlAccelTableRes* FindAccelerators(UINT id) const { return Find(accelerators, id); }
  const VlToolBarRes* FindToolBar(UINT id) const { return Find(toolbars, id); }
  const VlImageRes* FindImage(UINT id) const { return Find(images, id); }
  const VlCursorRes* FindCursor(UINT id) const { return Find(cursors, id); }

 private:
  template <class T>
  static const T* Find(const std::vector<T>& table, UINT id) {
    for (const T& entry : table)
      if (entry.id == id) return &entry;
    return nullptr;
  }
};

// The process's tables (one instance across every library).
inline VlResourceTables& VlResources() {
  static VlResourceTables tables;
  return tables;
}

// The folder the picture files are read from: $VORLANT_RESOURCES, else
// "resources" beside the program's folder, else the source tree's.
CString VlResourceFolder();

// Checks every table: a key given twice in one table or one id used twice
// for the same kind, a picture that is missing or cannot be read, a
// toolbar or cursor naming a picture that is not there, a hot spot outside
// its cursor. Each fault is one line naming the table and the entry, as
// "cursor 433: hot spot (40, 2) outside 32 x 32". Empty when all is well.
std::vector<CString> VlCheckResourceTables(const VlResourceTables& tables);
