// Going to an object: the window of the sheet that holds it comes up and
// zooms to it. The windows themselves are the shell's.
#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "model/VlRect.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"

namespace {

// What stands on a sheet for the object: a part pin stands for its part;
// null for a pin without part and for anything that is not a part, part
// pin or sheet.
CSchemaPart* ShownFor(CSchemaPart* object) {
  if (auto* pin = dynamic_cast<CSymbolPartPin*>(object)) return pin->GetPart();
  if (dynamic_cast<CSymbolPart*>(object) != nullptr) return object;
  if (dynamic_cast<CSheet*>(object) != nullptr) return object;
  return nullptr;
}

CRect BoxOf(const CSchemaPart& object) {
  CVlRect box = object.GetBoundingRect();
  box.Normalize();
  return box.GetRect();
}

}  // namespace

BOOL CPardoDoc::ShowObject(CSchemaPart* object) {
  CSchemaPart* shown = ShownFor(object);
  if (shown == nullptr) return FALSE;
  CSheet* sheet = FindSheetOfObject(shown);
  if (sheet == nullptr) {
    // A part on no sheet is left over from an edit that went wrong: it
    // leaves its symbol, and a symbol without parts goes with it.
    auto* part = dynamic_cast<CSymbolPart*>(shown);
    CSymbol* symbol = part != nullptr ? part->GetOwner() : nullptr;
    if (symbol == nullptr) return FALSE;
    part->SetOwner(nullptr);
    if (!symbol->HasOwnParts()) {
      Shell().SymbolsBarRemovePart(part);
      // An unregistered symbol has no other owner, unless it is a sheet:
      // those belong to the sheet list and stay.
      if (!RemoveSymbolObject(symbol) && dynamic_cast<CSheet*>(symbol) == nullptr) delete symbol;
    }
    RebuildLabelIndex();
    return FALSE;
  }
  if (m_bDestroying) return FALSE;
  return Shell().ShowSheetObject(this, sheet, BoxOf(*shown));
}

BOOL CPardoDoc::ShowFirstObjectOfNet(CNet* net) {
  if (net == nullptr) return FALSE;
  for (int i = 0; i < net->GetConnectionCount(); ++i) {
    CConnection* point = net->GetConnection(i);
    if (point == nullptr || point->GetSheet() == nullptr) continue;
    for (int k = 0; k < point->GetObjectCount(); ++k) {
      CSchemaPart* object = point->GetObject(k);
      if (object == nullptr || dynamic_cast<CSymbolPin*>(object) != nullptr) continue;
      if (auto* pin = dynamic_cast<CSymbolPartPin*>(object)) object = pin->GetPart();
      if (object == nullptr) continue;
      CSheet* sheet = FindSheetOfObject(object);
      if (sheet == nullptr) continue;
      if (m_bDestroying) return FALSE;
      CRect box = BoxOf(*object);
      box.InflateRect(500, 500);
      return Shell().ShowSheetObject(this, sheet, box);
    }
  }
  return FALSE;
}
