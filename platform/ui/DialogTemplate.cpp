/*
 * Holds the rules a dialog template is judged and measured by: which kind of control a class name
 * and style mean, how large a font's dialog units are in pixels, and whether a template's items
 * fit. Two process-wide maps behind one mutex carry the state: registered control factories and
 * measured base units. Classification falls back on the registered classes, and the template check
 * rests on classification, so a custom class must be registered before a template using it is
 * checked.
 */
#include "platform/ui/DialogTemplate.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DialogPrivate.h"

namespace {

// The mutex guards both maps. It is not recursive, so code holding it must not call back into the
// functions here that lock it.
struct Tables {
  std::mutex lock;
  std::map<std::string, VlControlFactory> classes;
  std::map<std::pair<std::string, int>, CSize> baseUnits;
};

// Built on first use, so registrations made during static initialisation find the maps ready
// whatever the order of the source files.
Tables& TheTables() {
  static Tables tables;
  return tables;
}

bool SameName(const char* a, const char* b) {
  return a && b && strcasecmp(a, b) == 0;
}

}  // namespace

void VlRegisterControlClass(const char* className, VlControlFactory factory) {
  Tables& t = TheTables();
  std::lock_guard<std::mutex> guard(t.lock);
  std::string key(className ? className : "");
  // Keys are lower-cased here and in the lookup, so class names match in any case. The unsigned
  // char parameter matters because tolower is undefined for negative values.
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
  t.classes[key] = std::move(factory);
}

const VlControlFactory* VlFindControlClass(const char* className) {
  Tables& t = TheTables();
  std::lock_guard<std::mutex> guard(t.lock);
  std::string key(className ? className : "");
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
  auto it = t.classes.find(key);
  // Inserting into a std::map does not move its nodes, so the pointer outlasts the lock while
  // other classes register. Registering the same name again replaces the factory behind it.
  return it == t.classes.end() ? nullptr : &it->second;
}

VlControlKind VlControlKindOf(const char* className, DWORD style) {
  if (SameName(className, "Button")) {
    // The button type is a number within the masked bits, not a set of flags, so it is compared
    // whole.
    switch (style & BS_TYPEMASK) {
      case BS_PUSHBUTTON:
      case BS_USERBUTTON:
        return VlControlKind::PushButton;
      case BS_DEFPUSHBUTTON:
        return VlControlKind::DefPushButton;
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_3STATE:
      case BS_AUTO3STATE:
        return VlControlKind::CheckBox;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON:
        return VlControlKind::RadioButton;
      case BS_GROUPBOX:
        return VlControlKind::GroupBox;
      case BS_OWNERDRAW:
        return VlControlKind::OwnerDrawButton;
      default:
        return VlControlKind::Unknown;
    }
  }
  static const struct {
    const char* name;
    VlControlKind kind;
  } kClasses[] = {
      {"Static", VlControlKind::Static},
      {"Edit", VlControlKind::Edit},
      {"ListBox", VlControlKind::ListBox},
      {"ComboBox", VlControlKind::ComboBox},
      {"ScrollBar", VlControlKind::ScrollBar},
      {"msctls_updown32", VlControlKind::Spin},
      {"msctls_progress32", VlControlKind::Progress},
      {"SysTabControl32", VlControlKind::Tab},
      {"SysTreeView32", VlControlKind::Tree},
      {"SysListView32", VlControlKind::ListView},
  };
  for (const auto& c : kClasses)
    if (SameName(className, c.name)) return c.kind;
  // Built-in names are tried first, so a class registered as "Edit" still counts as the built-in
  // kind.
  if (className && *className && VlFindControlClass(className)) return VlControlKind::Registered;
  return VlControlKind::Unknown;
}

CSize VlDialogBaseUnits(const char* faceName, int pointSize) {
  Tables& t = TheTables();
  const std::pair<std::string, int> key(faceName ? faceName : "", pointSize);
  {
    // The lock is dropped while measuring. Two threads may then measure the same font, and the
    // later one merely stores its result over the other's.
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.baseUnits.find(key);
    if (it != t.baseUnits.end()) return it->second;
  }
  CDC dc;
  dc.CreateMeasuringDC(96);
  CFont font;
  // A negative height asks for character height rather than cell height: 8 points give 8 * 96 /
  // 72, rounded to 11 pixels.
  font.CreateFont(-MulDiv(pointSize, 96, 72), 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0,
                  faceName && *faceName ? faceName : "MS Sans Serif");
  CFont* old = dc.SelectObject(&font);
  const CSize letters = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52);
  // The font must leave the DC before it is destroyed, and it goes first, being declared after the
  // DC.
  dc.SelectObject(old);
  // The cell height as the system counts it: ascent and descent each
  // rounded up.
  QFont q(VlDialogFamily(faceName));
  q.setPixelSize(MulDiv(pointSize, 96, 72));
  const QFontMetricsF m(q);
  // The small subtraction keeps floating-point noise from adding a pixel: an ascent of 10.0000001
  // stays 10.
  const int height = static_cast<int>(std::ceil(m.ascent() - 1e-6) + std::ceil(m.descent() - 1e-6));
  // The dialog manager's rounding: half the 26-letter average, rounded.
  const CSize units((letters.cx / 26 + 1) / 2, height);
  std::lock_guard<std::mutex> guard(t.lock);
  t.baseUnits[key] = units;
  return units;
}

QString VlDialogFamily(const char* face) {
  static const char* const kSans[] = {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "System",
                                      "Arial", "Helvetica", "Tahoma", "Microsoft Sans Serif"};
  const QString f = QString::fromLatin1(face && *face ? face : "MS Sans Serif");
  for (const char* s : kSans)
    if (f.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Sans");
  return f;
}

CRect VlMapDialogRect(const CRect& r, CSize base) {
  // Edges are mapped, not sizes, so controls that touch in dialog units still touch in pixels.
  // With base units 6 by 13, x = 50 becomes 75 and y = 16 becomes 26.
  return CRect(MulDiv(r.left, base.cx, 4), MulDiv(r.top, base.cy, 8), MulDiv(r.right, base.cx, 4),
               MulDiv(r.bottom, base.cy, 8));
}

BOOL VlCheckDialogTemplate(const VlDialogTemplate& d, CString* error) {
  std::set<int> ids;
  // Answers FALSE so that a check can return it directly. The message counts controls from 1, and
  // a null error pointer just drops it.
  auto fail = [&](const VlDialogItem& item, int index, const char* why) {
    if (error) {
      error->Format("Dialog template %u: control %d (id %d, \"%s\") %s", d.id, index + 1, item.id,
                    item.text ? item.text : "", why);
    }
    return FALSE;
  };
  if (d.cx <= 0 || d.cy <= 0) {
    if (error) error->Format("Dialog template %u: no size", d.id);
    return FALSE;
  }
  for (size_t i = 0; i < d.items.size(); ++i) {
    const VlDialogItem& item = d.items[i];
    const int index = static_cast<int>(i);
    if (VlControlKindOf(item.kind, item.style) == VlControlKind::Unknown)
      return fail(item, index, "has an unknown kind");
    if (item.id != IDC_STATIC && item.id != 0xFFFF && !ids.insert(item.id).second)
      return fail(item, index, "repeats an id");
    // A combo box's height includes its dropped list, which may hang out.
    const bool combo = VlControlKindOf(item.kind, item.style) == VlControlKind::ComboBox;
    // At most 12 units of a combo box's height count: at y = 80 with height 60 its bottom is 92,
    // which fits a dialog 100 high.
    const int bottom = item.y + (combo ? std::min(item.cy, 12) : item.cy);
    if (item.cx < 0 || item.cy < 0 || item.x < 0 || item.y < 0 || item.x + item.cx > d.cx ||
        bottom > d.cy)
      return fail(item, index, "lies outside the dialog");
  }
  return TRUE;
}
