// Dialog templates: the tables resources/ fills with each dialog's caption,
// style, font, size in dialog units and controls, and their layout in pixels
// by the font's base units.
//
// A control's kind is its window class name ("Button", "Edit", "Static",
// "ListBox", "ComboBox", "ScrollBar", "msctls_updown32",
// "msctls_progress32", "SysTabControl32", "SysTreeView32",
// "SysListView32") or a class registered with VlRegisterControlClass; the
// style bits refine it (BS_CHECKBOX, CBS_DROPDOWNLIST ...).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/String.h"

class CWnd;

// The id of controls nobody looks up (labels, frames); it may repeat.
constexpr int IDC_STATIC = -1;

struct VlDialogItem {
  const char* kind = "";
  int id = IDC_STATIC;
  const char* text = "";
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  DWORD style = 0;                   // as created; WS_CHILD is implied
  DWORD exStyle = 0;
};

struct VlDialogTemplate {
  UINT id = 0;
  const char* caption = "";
  DWORD style = 0;  // DS_*, WS_*
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  const char* faceName = "MS Sans Serif";
  int pointSize = 8;
  std::vector<VlDialogItem> items;
};

// The process's templates by id (one table across every library; it lives
// in this header so that the resource library fills it without linking the
// window layer). A second template with an id replaces the first.
inline std::map<UINT, VlDialogTemplate>& VlDialogTemplates() {
  static std::map<UINT, VlDialogTemplate> templates;
  return templates;
}
inline void VlRegisterDialogTemplate(VlDialogTemplate dialogTemplate) {
  const UINT id = dialogTemplate.id;
  VlDialogTemplates()[id] = std::move(dialogTemplate);
}
inline const VlDialogTemplate* VlFindDialogTemplate(UINT id) {
  auto it = VlDialogTemplates().find(id);
  return it == VlDialogTemplates().end() ? nullptr : &it->second;
}

// The kinds of control the dialogs make, after the class name and style.
enum class VlControlKind {
  Unknown,
  PushButton,
  DefPushButton,
  CheckBox,
  RadioButton,
  GroupBox,
  OwnerDrawButton,
  Static,
  Edit,
  ListBox,
  ComboBox,
  ScrollBar,
  Spin,
  Progress,
  Tab,
  Tree,
  ListView,
  Registered,  // a class of VlRegisterControlClass
};
VlControlKind VlControlKindOf(const char* className, DWORD style);

// Windows of a registered class are made by its factory (not yet created;
// the dialog creates it at the template's place).
using VlControlFactory = std::function<std::unique_ptr<CWnd>()>;
void VlRegisterControlClass(const char* className, VlControlFactory factory);
const VlControlFactory* VlFindControlClass(const char* className);

// Dialog base units of a font: the average width of the 52 letters and the
// cell height, measured at 96 pixels per inch.
CSize VlDialogBaseUnits(const char* faceName, int pointSize);

// Dialog units to pixels as the dialog manager maps them.
CRect VlMapDialogRect(const CRect& dialogUnits, CSize baseUnits);

// FALSE with a message naming the template and the control for a template
// that cannot be laid out: an unknown kind, an id used twice, a control
// outside the dialog.
BOOL VlCheckDialogTemplate(const VlDialogTemplate& dialogTemplate, CString* error);
