// Placing what the user drops: a moved selection, the selection store's
// floating objects after a paste, and single attributes or texts.
//
// Nothing here opens an undo step: the caller opened one, and every object
// change goes through AddToSheet, RemoveObjectAt and ChangeObject so that
// the whole drop is undone at once. Point moves are not recorded: undoing
// the objects' changes puts their points back.
#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/Orientation.h"
#include "model/TextProperties.h"
#include "model/VlAttribute.h"
#include "model/VlLine.h"
#include "model/VlText.h"
#include "platform/mfc/Exceptions.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "sheet/AutoWire.h"
#include "sheet/Bus.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/NetNumberList.h"
#include "sheet/NetRename.h"
#include "sheet/Sheet.h"
#include "sheet/StoreObject.h"
#include "sheet/Wire.h"

namespace {

constexpr const char* kNetInOtherSheet = "Net exists in other sheet";

// The rename orders of one placement; deleted when it ends, applied or not.
class CRenameOrders {
 public:
  // The array keeps plain pointers and frees none of its elements, so this holder deletes them on
  // whichever return ends the placement.
  CRenameOrders() = default;
  ~CRenameOrders() {
    for (INT_PTR i = 0; i < m_orders.GetSize(); ++i) delete m_orders.GetAt(i);
  }
  // A copied holder would delete the same orders a second time, so copying is ruled out.
  CRenameOrders(const CRenameOrders&) = delete;
  CRenameOrders& operator=(const CRenameOrders&) = delete;
  CObArray& Get() { return m_orders; }

 private:
  CObArray m_orders;
};

// The type byte decides before the static cast: a bus counts as a line because it is used as a
// CWire too. Other types, and null, give null.
CWire* AsLine(CSchemaPart* object) {
  if (object == nullptr) return nullptr;
  const BYTE type = object->GetType();
  return type == QS_TYPE_WIRE || type == QS_TYPE_BUS ? static_cast<CWire*>(object) : nullptr;
}

// Compares exact coordinates with no tolerance, so a point one unit beside a line end does not
// count as being on it.
BOOL HasPointAt(const CWire& line, const CPoint& at) {
  for (int i = 0; i < line.GetConnectionCount(); ++i) {
    const CConnection* point = line.GetConnection(i);
    if (point != nullptr && point->GetPosition() == at) return TRUE;
  }
  return FALSE;
}

void ShowPlaceError(UINT textId) {
  Shell().MessageBoxCaption(VlLookupString(textId), VlLookupString(IDS_PLACE_ERROR), MB_OK);
}

}  // namespace

// PlaceLine, PlaceSelection and PlaceStore map their points through here, so the same before,
// after and orientation bring a line's end and the point on it to the same spot.
CPoint CSheet::PlacePoint(const CPoint& point, const CPoint& before, const CPoint& after,
                          int orientation) {
  return TransformPointAbout(point.x, point.y, before, after, orientation);
}

// Works on a copy and overwrites the points alone; the pen of the given line carries over and the
// line itself is unchanged.
CVlLine CSheet::PlaceLine(const CVlLine& line, const CPoint& before, const CPoint& after,
                          int orientation) {
  CVlLine placed(line);
  for (int i = 0; i < placed.GetPointCount(); ++i) {
    CDrawPoint& p = placed.GetPoint(i);
    const CPoint at = PlacePoint(CPoint(p.x, p.y), before, after, orientation);
    p = CDrawPoint(at.x, at.y);
  }
  return placed;
}

// Returns 1 on success and 0 when an exception stops it. Objects that entered the sheet before the
// exception are not taken back here; they belong to the undo step of the caller.
int CSheet::PlaceObjects(const CPoint& before, const CPoint& after, const CObArray& objects,
                         int orientation) {
  MakeDocumentCurrent(m_pDocument);
  try {
    for (INT_PTR i = 0; i < objects.GetSize(); ++i) {
      auto* object = dynamic_cast<CSchemaPart*>(objects.GetAt(i));
      if (object == nullptr) continue;
      // Moved first, so that AddToSheet meets the object at its final place.
      object->TransformObject(before, after, orientation);
      object->AddToSheet(this, FALSE);
    }
    if (m_pDocument != nullptr) {
      // Runs once after the loop, when the objects are on the sheet, rather than once per object.
      m_pDocument->MergeConnectionsIntoNets(nullptr);
      m_pDocument->UpdateNets(TRUE);
    }
  } catch (const CException&) {
    return 0;
  } catch (const std::exception&) {
    return 0;
  }
  return 1;
}

// Works in stages: the objects move, their points move and enter the sheet, lines pick up points
// they now pass and get points at bare ends, then nets and collinear lines are merged. Each stage
// relies on the positions set by the one before. Returns 1, or 0 after an exception.
int CSheet::PlaceSelection(const CPoint& before, const CPoint& after, const CObArray& objects,
                           int orientation, CAutoWire* autoWire) {
  try {
    std::vector<CSchemaPart*> list;
    for (INT_PTR i = 0; i < objects.GetSize(); ++i)
      if (auto* object = dynamic_cast<CSchemaPart*>(objects.GetAt(i))) list.push_back(object);
    for (CSchemaPart* object : list) object->TransformObject(before, after, orientation);

    // A point two objects share is moved once.
    std::vector<CConnection*> moved;
    // Puts a point on the sheet, joins lines there and queues it with the document for the net
    // merge below. It runs again for a point shared by two objects; the move alone is limited to
    // once.
    auto enter = [&](CConnection* point) {
      AddConnection(point);
      AttachLinesAtConnection(point);
      if (m_pDocument != nullptr) m_pDocument->AddConnection(point);
    };
    for (CSchemaPart* object : list) {
      for (int i = 0; i < object->GetConnectionCount(); ++i) {
        CConnection* point = object->GetConnection(i);
        if (point == nullptr) continue;
        // With a plain shift by (10, 0), a point at (30, 20) shared by a wire and a pin must end
        // at (40, 20). Without this list the second object would push it on to (50, 20).
        if (std::find(moved.begin(), moved.end(), point) == moved.end()) {
          moved.push_back(point);
          const CPoint at = PlacePoint(point->GetPosition(), before, after, orientation);
          point->SetPosition(at.x, at.y);
        }
        enter(point);
      }
      CWire* line = AsLine(object);
      if (line == nullptr) continue;
      // Gathered first and joined afterwards, so that the sheet's point list is not walked while
      // connections are being made.
      std::vector<CConnection*> onLine;
      for (int i = 0; i < GetPointCount(); ++i) {
        CConnection* point = GetPoint(i);
        if (point != nullptr && point->IsActive() &&
            IsPointOnLine(line->GetLine(), point->GetPosition(), line->IsEndsOnly()))
          onLine.push_back(point);
      }
      for (CConnection* point : onLine) {
        line->AddConnection(point);
        // Queued too, so that the net merge joins the line's net with the
        // net of the point it now passes.
        if (m_pDocument != nullptr) m_pDocument->AddConnection(point);
      }
      // A line needs a connection at both ends. The new point joins the line before it enters the
      // sheet, so it is already tied to this line when other lines are attached there.
      for (const CPoint& end : {line->GetStart(), line->GetEnd()}) {
        if (HasPointAt(*line, end)) continue;
        auto* point = new CConnection;
        point->SetPosition(end.x, end.y);
        line->AddConnection(point);
        enter(point);
      }
    }

    if (m_pDocument != nullptr) m_pDocument->MergeConnectionsIntoNets(autoWire);
    for (CSchemaPart* object : list) {
      // An earlier merge may have taken this line off the sheet.
      CWire* line = AsLine(object);
      if (line == nullptr || !ContainsObject(line)) continue;
      // Buses and wires have separate merges; the cast is sound because AsLine lets through just
      // these two types and IsBus tells them apart.
      if (line->IsBus())
        MergeCollinearBus(static_cast<CBus*>(line), nullptr);
      else
        MergeCollinearWire(line, nullptr);
    }
    if (m_pDocument != nullptr) m_pDocument->UpdateNets(TRUE);
  } catch (const CException&) {
    return 0;
  } catch (const std::exception&) {
    return 0;
  }
  return 1;
}

// The placement is checked before anything moves, so a refusal leaves both the objects and the
// store as they were. Once PlaceSelection has run, the store is emptied whether it succeeded or
// not.
int CSheet::MoveSelection(const CPoint& before, const CPoint& after, const CObArray& objects,
                          int orientation, CAutoWire* routes, BOOL renameAllowed) {
  MakeDocumentCurrent(m_pDocument);
  CRenameOrders orders;
  const int check =
      CheckPlacement(before, after, orientation, orders.Get(), &objects, routes, renameAllowed);
  // A conflict is the one result reported here; other refusals end without a message.
  if (check == kPlacementConflict) {
    ShowPlaceError(IDS_MOVE_DESTINATION_OCCUPIED);
    return 0;
  }
  if (check != kPlacementFree) return 0;
  const int placed = PlaceSelection(before, after, objects, orientation, routes);
  // The renames were worked out by the check but wait until the objects are in place, and are
  // dropped if placing failed.
  if (placed && m_pDocument != nullptr) m_pDocument->ApplyNetRenames(orders.Get());
  m_pStore->Clear();
  return placed;
}

// Drops the store's floating objects: optionally rebuilds them, checks the place, moves their
// points, then lets PlaceObjects move and add the objects. Returns 0 for an empty store, a refused
// place or an exception.
int CSheet::PlaceStore(const CPoint& before, const CPoint& after, int orientation, BOOL rebuild,
                       BOOL check) {
  MakeDocumentCurrent(m_pDocument);
  try {
    if (rebuild) m_pStore->Paste(this, FALSE);
    // Nothing to drop is no placement.
    if (m_pStore->GetFloatingSelection().GetSize() == 0) return 0;
    // Without the check this stays empty, and the ApplyNetRenames call below receives no orders.
    CRenameOrders orders;
    if (check) {
      const int result =
          CheckPlacement(before, after, orientation, orders.Get(), nullptr, nullptr, TRUE);
      if (result == kPlacementConflict) {
        ShowPlaceError(IDS_PLACE_CONFLICT);
        return 0;
      }
      if (result != kPlacementFree) return 0;
    }
    CNetNumberList* dirtyNets = m_pDocument != nullptr ? m_pDocument->GetDirtyNets() : nullptr;
    // PlaceObjects moves objects but not their points, unlike PlaceSelection, so the points are
    // moved here beforehand. Their nets are noted as dirty before PlaceObjects ends with its net
    // update.
    const CObArray& points = m_pStore->GetSheetConnections();
    for (INT_PTR i = 0; i < points.GetSize(); ++i) {
      auto* point = static_cast<CConnection*>(points.GetAt(i));
      if (point == nullptr) continue;
      const CPoint at = PlacePoint(point->GetPosition(), before, after, orientation);
      point->SetPosition(at.x, at.y);
      if (dirtyNets != nullptr && point->GetNet() != nullptr) dirtyNets->AddUnique(point->GetNet());
    }
    // A copy: entering the sheet may change the store's lists.
    CObArray floating;
    floating.Copy(m_pStore->GetFloatingSelection());
    const int placed = PlaceObjects(before, after, floating, orientation);
    // Has to follow the placing: emptying deletes unplaced sheets and objects but spares those the
    // target sheet contains by now.
    m_pStore->Clear();
    if (m_pDocument != nullptr) m_pDocument->ApplyNetRenames(orders.Get());
    return placed;
  } catch (const CException&) {
    return 0;
  } catch (const std::exception&) {
    return 0;
  }
}

// Takes the first floating object, which must be a text or attribute. Without a target it becomes
// a free object and the store is emptied; dropped on an object, it is added there and the store is
// left alone. FALSE means that nothing was taken.
BOOL CSheet::PlaceAttribute(const CPoint& before, const CPoint& after, int orientation,
                            CSchemaPart* target) {
  const CObArray& floating = m_pStore->GetFloatingSelection();
  CVlText* dropped = floating.GetSize() > 0 ? dynamic_cast<CVlText*>(floating.GetAt(0)) : nullptr;
  if (dropped == nullptr) return FALSE;
  MakeDocumentCurrent(m_pDocument);
  // Null for a plain text, which therefore replaces no free attribute and skips the net name
  // check.
  auto* keyed = dynamic_cast<CVlAttribute*>(dropped);

  if (target == nullptr) {
    // A sheet keeps one free attribute per keyword: the new one replaces
    // the others.
    if (keyed != nullptr && dropped->GetType() == QS_TYPE_ATTRIBUTE) {
      // Counts down because a removal shifts the objects behind it.
      for (int i = GetObjectCount(); i-- > 0;) {
        auto* other = dynamic_cast<CVlAttribute*>(GetObjectAt(i));
        if (other == nullptr || other->GetType() != QS_TYPE_ATTRIBUTE) continue;
        if (other->GetKeyword() == keyed->GetKeyword()) RemoveObjectAt(i, nullptr);
      }
    }
    CObArray list;
    list.Add(dropped);
    PlaceObjects(before, after, list, orientation);
    m_pStore->Clear();
    return TRUE;
  }

  const BYTE type = target->GetType();
  if (type == QS_TYPE_WIRE) {
    auto* wire = static_cast<CWire*>(target);
    // Asked before the wire is touched, so a refused net name needs no restoring.
    if (keyed != nullptr && keyed->GetType() == QS_TYPE_ATTRIBUTE &&
        keyed->GetTextType() == QS_NETNAME && m_pDocument != nullptr &&
        !m_pDocument->CanNameWire(keyed->GetText(), wire)) {
      Shell().MessageBox(kNetInOtherSheet, MB_OK);
      return FALSE;
    }
    MakeDocumentCurrent(m_pDocument);
    // Must be taken before CheckLabelOnLine: on refusal the wire's attributes are rebuilt from
    // this copy, and on success it becomes the undo record.
    std::unique_ptr<CSchemaPart> undo(target->CreateUndoCopy());
    CRenameOrders orders;
    if (!CheckLabelOnLine(wire, orders.Get())) {
      // Exactly the attributes the wire had before.
      for (int i = wire->GetAttributeCount(); i-- > 0;) wire->RemoveAttributeAt(i);
      if (auto* saved = dynamic_cast<CSchemaAttributePart*>(undo.get()))
        for (int i = 0; i < saved->GetAttributeCount(); ++i)
          if (const CVlText* text = saved->GetAttribute(i)) wire->AddAttribute(text);
      if (m_pDocument != nullptr) m_pDocument->RebuildLabelIndex();
      return FALSE;
    }
    dropped->TransformObject(before, after, orientation);
    wire->AddAttribute(dropped);
    if (m_pDocument != nullptr) m_pDocument->RebuildLabelIndex();
    wire->InvalidateScreenArea(nullptr);
    // The release hands the copy over to ChangeObject; the smart pointer must not delete it as
    // well.
    ChangeObject(undo.release(), target);
    if (m_pDocument != nullptr) {
      m_pDocument->ApplyNetRenames(orders.Get());
      m_pDocument->MergeConnectionsIntoNets(nullptr);
      m_pDocument->UpdateNets(TRUE);
    }
    return TRUE;
  }

  if (type == QS_TYPE_SYMBOLPART || type == QS_TYPE_SHEET || type == QS_TYPE_BUS) {
    auto* owner = dynamic_cast<CSchemaAttributePart*>(target);
    if (owner == nullptr) return TRUE;
    std::unique_ptr<CSchemaPart> undo(target->CreateUndoCopy());
    // Invalidated before and after the change, so that both the old and the new extent are
    // repainted.
    target->InvalidateScreenArea(nullptr);
    dropped->TransformObject(before, after, orientation);
    if (CVlText* added = owner->AddAttribute(dropped)) added->InvalidateScreenArea(nullptr);
    target->InvalidateScreenArea(nullptr);
    ChangeObject(undo.release(), target);
    // A label on a bus bears on the nets meeting it, so the nets of the points along the bus are
    // noted as dirty before the update.
    if (type == QS_TYPE_BUS && m_pDocument != nullptr) {
      std::vector<CConnection*> found;
      static_cast<CBus*>(target)->FindConnectionsOnLine(found, this);
      CNetNumberList* dirtyNets = m_pDocument->GetDirtyNets();
      for (CConnection* point : found)
        if (dirtyNets != nullptr && point != nullptr && point->GetNet() != nullptr)
          dirtyNets->AddUnique(point->GetNet());
      m_pDocument->UpdateNets(TRUE);
    }
    return TRUE;
  }
  // Pins, texts and the rest take no dropped attribute.
  return TRUE;
}
