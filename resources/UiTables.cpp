/*
 * Converts the flat constant tables of menus, keys, toolbars, pictures and cursors into the
 * resource lists of the window layer. Menus need real work, since their flat entries become nested
 * items by recursion; the other tables are copied row by row. Entries are stored by id, a later
 * one replacing an earlier one, so a repeated installation does not pile up duplicates. A static
 * object starts the installation at load time.
 */
#include "resources/UiTables.h"

#include <vector>

#include "platform/ui/ResourceTables.h"

namespace {

// The window layer's flag values (as the menu and accelerator calls take
// them).
constexpr UINT kMenuGrayed = 0x0001;
constexpr UINT kMenuChecked = 0x0008;
constexpr UINT kMenuSeparator = 0x0800;
constexpr BYTE kAccelVirtKey = 0x01;

// Builds the items of one level from entries[pos] up to its kEnd (or the
// end of the list at the top level).
std::vector<VlMenuItemRes> BuildLevel(const VlTableView<VlMenuEntry>& entries, size_t& pos) {
  // The position is shared by reference through the recursion. For popup, item, end, item, the
  // inner call consumes the first item and the end mark, and the outer loop resumes at the last
  // item.
  std::vector<VlMenuItemRes> items;
  while (pos < entries.size()) {
    const VlMenuEntry& entry = entries[pos++];
    switch (entry.kind) {
      case VlMenuKind::kEnd:
        return items;
      case VlMenuKind::kSeparator: {
        VlMenuItemRes item;
        item.flags = kMenuSeparator;
        items.push_back(std::move(item));
        break;
      }
      case VlMenuKind::kItem: {
        VlMenuItemRes item;
        item.id = entry.id;
        item.text = entry.text;
        if (entry.state & kVlMenuChecked) item.flags |= kMenuChecked;
        if (entry.state & kVlMenuGrayed) item.flags |= kMenuGrayed;
        items.push_back(std::move(item));
        break;
      }
      case VlMenuKind::kPopup: {
        VlMenuItemRes item;
        item.text = entry.text;
        // The position is already past the popup's own entry, so the nested call starts at its
        // first child.
        item.items = BuildLevel(entries, pos);
        items.push_back(std::move(item));
        break;
      }
    }
  }
  return items;
}

template <class T>
void Replace(std::vector<T>& table, T entry) {
  for (T& held : table) {
    if (held.id == entry.id) {
      held = std::move(entry);
      return;
    }
  }
  table.push_back(std::move(entry));
}

// Runs during static initialization, so the tables it reads must be ready by then, as constexpr
// arrays are.
const struct AutoInstall {
  AutoInstall() { VlInstallUiTables(); }
} kAutoInstall;

}  // namespace

const VlPicture* VlFindPicture(UINT id) {
  for (const VlPicture& picture : VlPictureTable())
    if (picture.id == id) return &picture;
  return nullptr;
}

const VlCursorPicture* VlFindCursor(UINT id) {
  for (const VlCursorPicture& cursor : VlCursorTable())
    if (cursor.id == id) return &cursor;
  return nullptr;
}

void VlInstallUiTables() {
  VlResourceTables& tables = VlResources();
  for (const VlMenuTable& menu : VlMenuTables()) {
    size_t pos = 0;
    Replace(tables.menus, VlMenuRes{menu.id, BuildLevel(menu.entries, pos)});
  }
  for (const VlAccelTable& keys : VlAccelTables()) {
    VlAccelTableRes table{keys.id, {}};
    for (const VlAccelEntry& key : keys.entries)
      table.entries.push_back(VlAccelRes{static_cast<BYTE>(key.modifiers | kAccelVirtKey),
                                         key.key, static_cast<WORD>(key.command)});
    Replace(tables.accelerators, std::move(table));
  }
  for (const VlToolBarTable& bar : VlToolBarTables()) {
    VlToolBarRes table;
    table.id = bar.id;
    for (const VlToolButton& button : bar.buttons)
      table.buttons.push_back(VlToolBarButtonRes{button.command, button.picture});
    Replace(tables.toolbars, std::move(table));
  }
  for (const VlPicture& picture : VlPictureTable())
    Replace(tables.images, VlImageRes{picture.id, picture.svg, nullptr});
  // A cursor's picture has the cursor's own id in the picture table.
  for (const VlCursorPicture& cursor : VlCursorTable()) {
    // Comes after the pictures on purpose: with an equal id, the cursor's SVG replaces the picture
    // stored before it.
    Replace(tables.images, VlImageRes{cursor.id, cursor.svg, nullptr});
    Replace(tables.cursors, VlCursorRes{cursor.id, cursor.id, 32, cursor.hotX, cursor.hotY});
  }
}
