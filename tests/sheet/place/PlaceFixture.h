// A design with one root sheet on which the user places parts and wires and
// then moves, pastes and drops objects the way the editing view does it:
// the selection is lifted (recorded as changed and detached from the
// sheet's points) in a new undo step, then the sheet places it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "model/Shape.h"
#include "model/ShapePin.h"
#include "model/SubShape.h"
#include "sheet/AutoWire.h"
#include "sheet/NetRename.h"
#include "sheet/StoreObject.h"
#include "tests/support/DesignFixture.h"

namespace place_test {

using design_test::AddLabel;
using design_test::NetLabel;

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

class PlaceFixture : public design_test::DesignTest<> {
 protected:
  void SetUp() override {
    OpenDesign(&m_names, {.sheetName = nullptr});
    m_res = m_doc->AddShapeCopy(*TwoPinShape("RES", PIN_TYPE_PASSIVE), "RES");
    m_drv = m_doc->AddShapeCopy(*TwoPinShape("DRV", PIN_TYPE_OUTPUT), "DRV");
    ASSERT_NE(m_res, nullptr);
    ASSERT_NE(m_drv, nullptr);
  }
  void TearDown() override {
    m_sheet->ClearStore();
    DesignTest::TearDown();
  }

  // --- Building the sheet, one user edit each ---
  CSymbolPart* Part(const char* refdes, int x, int y, CShape* shape = nullptr) {
    return PlaceShape(shape ? shape : m_res, refdes, x, y);
  }
  CWire* Wire(int x0, int y0, int x1, int y1, const char* label = nullptr,
              CSheet* sheet = nullptr) {
    return AddWire(sheet ? sheet : m_sheet, x0, y0, x1, y1, label);
  }
  static void Label(CSchemaAttributePart* object, const char* name) { AddLabel(*object, name); }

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
    ExpectNetsNameTheirPoints();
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

  CHeadlessNetNameChoice m_names;
  CShape* m_res = nullptr;
  CShape* m_drv = nullptr;
};

}  // namespace place_test
