// A design with one root sheet on which the user places parts and wires and
// then moves, pastes and drops objects the way the editing view does it:
// the selection is lifted (recorded as changed and detached from the
// sheet's points) in a new undo step, then the sheet places it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "app/HeadlessShell.h"
#include "app/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/Shape.h"
#include "model/ShapePin.h"
#include "model/SubShape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/VlAttribute.h"
#include "sheet/AutoWire.h"
#include "sheet/Connection.h"
#include "sheet/NameChoice.h"
#include "sheet/Net.h"
#include "sheet/NetRename.h"
#include "sheet/Sheet.h"
#include "sheet/StoreObject.h"
#include "sheet/Wire.h"

namespace place_test {

// A two-pin part: pin 0 on the left edge of its outline, pin 1 on the
// right.
inline std::unique_ptr<CShape> TwoPinShape(const char* name, BYTE pinType) {
  auto shape = std::make_unique<CShape>();
  shape->Reset();
  shape->SetName(name);
  shape->GetNameText().SetText("R?");
  CSubShape sub;
  sub.SetPartsPerPackage(1);
  sub.SetOutline(0, 0, 200, 100);
  sub.GetNameText().SetText("$");
  const int xs[2] = {0, 200};
  for (int i = 0; i < 2; ++i) {
    CShapePin pin;
    pin.Init(xs[i], 50, 0, i == 0 ? PIN_FACES_MINUS_X : PIN_FACES_PLUS_X, pinType, 0x808000);
    pin.AddNumberTexts(1);
    CVlText number;
    number.SetText(i == 0 ? "1" : "2");
    pin.SetNumberText(0, number);
    sub.AddShapePin(pin);
  }
  shape->AddSubShape(sub);
  return shape;
}

class PlaceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousShell = SetShellServices(&m_shell);
    m_previousChoice = SetNetNameChoice(&m_names);
    m_shell.Preferences().RealTimeCheck = 0;
    GetTraceLog()->SetOrigin(CPoint(0, 0));
    m_doc = std::make_unique<CPardoDoc>();
    m_shell.SetActiveDocument(m_doc.get());
    m_sheet = m_doc->AddSheet(std::make_unique<CSheet>());
    m_sheet->SetDocument(m_doc.get());
    m_res = m_doc->AddShapeCopy(*TwoPinShape("RES", PIN_TYPE_PASSIVE), "RES");
    m_drv = m_doc->AddShapeCopy(*TwoPinShape("DRV", PIN_TYPE_OUTPUT), "DRV");
    ASSERT_NE(m_res, nullptr);
    ASSERT_NE(m_drv, nullptr);
  }
  void TearDown() override {
    m_sheet->ClearStore();
    m_doc->ClearDesign();
    m_shell.SetActiveDocument(nullptr);
    m_doc.reset();
    SetNetNameChoice(m_previousChoice);
    SetShellServices(m_previousShell);
  }

  // --- Building the sheet, one user edit each ---
  CSymbolPart* Part(const char* refdes, int x, int y, CShape* shape = nullptr) {
    auto symbol = std::make_unique<CSymbol>(shape ? shape : m_res, m_doc.get());
    CSymbolPart* part = symbol->GetPart(0);
    symbol->SetPart(0, part);
    EXPECT_TRUE(m_doc->AddSymbol(symbol, refdes));
    part->Offset(x, y);
    m_sheet->SetTransactionHandle(-2);
    part->AddToSheet(m_sheet, FALSE);
    NetPass();
    return part;
  }
  CWire* Wire(int x0, int y0, int x1, int y1, const char* label = nullptr,
              CSheet* sheet = nullptr) {
    sheet = sheet ? sheet : m_sheet;
    auto* wire = new CWire;
    wire->SetLine(x0, y0, x1, y1);
    if (label != nullptr) Label(wire, label);
    sheet->SetTransactionHandle(-2);
    wire->AddToSheet(sheet, FALSE);
    NetPass();
    return wire;
  }
  static CVlAttribute NetLabel(const char* name) {
    CVlAttribute label;
    label.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
    label.SetText(name);
    return label;
  }
  static void Label(CSchemaAttributePart* object, const char* name) {
    const CVlAttribute label = NetLabel(name);
    object->AddAttribute(&label);
  }
  void NetPass() {
    m_doc->MergeConnectionsIntoNets(nullptr);
    m_doc->UpdateNets(FALSE);
    m_doc->RebuildLabelIndex();
  }

  // --- Moving, as the view does it ---
  // Lifts the objects in a new undo step; with routes, one request per
  // connection to an unselected object, as a drag records them.
  void Lift(const std::vector<CSchemaPart*>& objects, CAutoWire* routes = nullptr) {
    m_sheet->SetTransactionHandle(-2);
    for (CSchemaPart* object : objects) object->SetState(1, nullptr, FALSE);
    if (routes != nullptr) RecordRoutes(objects, *routes);
    for (CSchemaPart* object : objects) {
      m_sheet->ChangeObject(object->CreateUndoCopy(), object);
      if (routes != nullptr)
        object->DetachConnectionsForRoute(routes, m_doc->GetDirtyNets());
      else
        object->DetachConnections(m_doc->GetDirtyNets(), TRUE);
    }
    m_doc->UpdateNets(TRUE);
    m_doc->DeleteEmptyNets();
  }
  static void RecordRoutes(const std::vector<CSchemaPart*>& objects, CAutoWire& routes) {
    for (CSchemaPart* object : objects) {
      for (int i = 0; i < object->GetConnectionCount(); ++i) {
        CConnection* point = object->GetConnection(i);
        if (point == nullptr) continue;
        bool outside = false;
        for (int k = 0; k < point->GetObjectCount(); ++k) {
          CSchemaAttributePart* member = point->GetObject(k);
          CSchemaPart* owner = member->GetType() == QS_TYPE_SYMBOLPARTPIN
                                   ? static_cast<CSymbolPartPin*>(member)->GetPart()
                                   : member;
          if (std::find(objects.begin(), objects.end(), owner) == objects.end()) outside = true;
        }
        if (!outside) continue;
        CRouteRequest* request = routes.AddRequest();
        request->SetFrom(point);
        request->SetTo(point);
        if (point->GetNet() != nullptr) {
          request->m_nNetNumber = point->GetNet()->GetNumber();
          request->m_strNetName = point->GetNet()->GetName();
        }
      }
    }
  }
  static CObArray ListOf(const std::vector<CSchemaPart*>& objects) {
    CObArray list;
    for (CSchemaPart* object : objects) list.Add(object);
    return list;
  }
  // A whole move: lift, place at `after` turned by `orientation` about
  // `grip`, then what the view does on success or failure.
  int Move(const std::vector<CSchemaPart*>& objects, CPoint grip, CPoint after, int orientation = 0,
           CAutoWire* routes = nullptr, BOOL renameAllowed = TRUE) {
    Lift(objects, routes);
    const CObArray list = ListOf(objects);
    const int result = m_sheet->MoveSelection(CPoint(-grip.x, -grip.y), after, list, orientation,
                                              routes, renameAllowed);
    if (result) {
      m_doc->UpdateNets(TRUE);
    } else {
      m_sheet->Undo(FALSE);
    }
    for (CSchemaPart* object : objects)
      if (m_sheet->ContainsObject(object)) object->SetState(0, nullptr, FALSE);
    m_doc->RebuildLabelIndex();
    return result;
  }

  // --- Looking at the sheet ---
  CConnection* PointAt(int x, int y, CSheet* sheet = nullptr) const {
    return (sheet ? sheet : m_sheet)->FindConnection(x, y, 0);
  }
  CNet* NetAt(int x, int y) const {
    CConnection* point = PointAt(x, y);
    return point ? point->GetNet() : nullptr;
  }
  static CPoint PinAt(const CSymbolPart* part, int i) {
    CPoint at;
    EXPECT_NE(part->GetPinPosition(i, at), nullptr);
    return at;
  }
  static CConnection* PinPoint(const CSymbolPart* part, int i) {
    return part->GetPartPin(i)->GetConnectionPoint();
  }
  int CountType(BYTE type) const {
    int count = 0;
    for (int i = 0; i < m_sheet->GetObjectCount(); ++i)
      if (m_sheet->GetObjectAt(i) && m_sheet->GetObjectAt(i)->GetType() == type) ++count;
    return count;
  }
  // Every listed point is where its objects are, and every net lists
  // only points that name it back.
  void ExpectConsistent() const {
    for (int i = 0; i < m_doc->GetNetCount(); ++i) {
      const CNet* net = m_doc->GetNet(i);
      for (int p = 0; p < net->GetConnectionCount(); ++p)
        EXPECT_EQ(net->GetConnection(p)->GetNet(), net);
    }
    for (int i = 0; i < m_sheet->GetPointCount(); ++i) {
      const CConnection* point = m_sheet->GetPoint(i);
      for (int k = 0; k < point->GetObjectCount(); ++k) {
        const CSchemaAttributePart* object = point->GetObject(k);
        if (object->GetType() == QS_TYPE_WIRE || object->GetType() == QS_TYPE_BUS) {
          const auto* line = static_cast<const CWire*>(object);
          EXPECT_TRUE(CSheet::IsPointOnLine(line->GetLine(), point->GetPosition(), FALSE))
              << "point (" << point->GetX() << "," << point->GetY() << ") off its line";
        }
      }
    }
  }

  HeadlessShell m_shell;
  CHeadlessNetNameChoice m_names;
  std::unique_ptr<CPardoDoc> m_doc;
  CSheet* m_sheet = nullptr;  // the document owns it
  CShape* m_res = nullptr;
  CShape* m_drv = nullptr;

 private:
  ShellServices* m_previousShell = nullptr;
  CNetNameChoice* m_previousChoice = nullptr;
};

}  // namespace place_test
