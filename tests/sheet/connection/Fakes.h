// Small stand-ins for the objects that meet at connection points: a line
// (wire or bus) with two ends and its list of points, and a single-point
// object (a part pin, a bus pin or something else). They keep the object
// side of the point/object invariant the way the real classes do, and count
// how often a point told them it let them go.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "document/PardoDoc.h"
#include "model/SchemaAttributePart.h"
#include "model/VlAttribute.h"
#include "platform/mfc/Archive.h"
#include "sheet/Connection.h"
#include "sheet/LabelInfo.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"

class FakeLine : public CSchemaAttributePart, public CConnectionLine {
  DECLARE_SERIAL(FakeLine)

 public:
  FakeLine() = default;
  FakeLine(BYTE type, CPoint a, CPoint b) : m_type(type), m_a(a), m_b(b) {}
  ~FakeLine() override {
    while (!m_points.empty()) {
      CConnection* point = m_points.front();
      m_points.erase(m_points.begin());
      point->DropObject(this);
    }
  }

  BYTE GetType() const override { return m_type; }
  BOOL IsBus() const override { return m_type == QS_TYPE_BUS; }
  BOOL IsLineEnd(int x, int y) const override {
    return (x == m_a.x && y == m_a.y) || (x == m_b.x && y == m_b.y);
  }
  int GetConnectionCount() const override { return static_cast<int>(m_points.size()); }
  CConnection* GetConnection(int i) const override {
    return i >= 0 && i < GetConnectionCount() ? m_points[static_cast<size_t>(i)] : nullptr;
  }
  void AddConnection(CConnection* point) override {
    if (!point) return;
    if (std::find(m_points.begin(), m_points.end(), point) == m_points.end())
      m_points.push_back(point);
    point->AddObject(this);
  }
  void RemoveConnection(CConnection* point) override { std::erase(m_points, point); }
  void Disconnect(CConnection* point, CNetNumberList*) override {
    ++disconnects;
    std::erase(m_points, point);
    point->DropObject(this);
  }
  void CollectConnections(CConnectionList* list, BOOL, BOOL) override {
    ++collects;
    if (m_type != QS_TYPE_WIRE) return;  // a walk does not pass through a bus
    for (CConnection* point : m_points) list->Add(point);
  }

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_type << m_a << m_b;
      ar.WriteCount(m_points.size());
      for (CConnection* point : m_points) ar << static_cast<const CObject*>(point);
    } else {
      ar >> m_type >> m_a >> m_b;
      const DWORD_PTR count = ar.ReadCount(1000, 2);
      for (DWORD_PTR i = 0; i < count; ++i)
        m_points.push_back(static_cast<CConnection*>(ar.ReadObject(RUNTIME_CLASS(CConnection))));
    }
  }

  int disconnects = 0;
  int collects = 0;

 private:
  BYTE m_type = QS_TYPE_WIRE;
  CPoint m_a, m_b;
  std::vector<CConnection*> m_points;
};

class FakePin : public CSchemaAttributePart {
 public:
  // type 4 is a part pin; anything else is an object that is neither a
  // line nor a pin.
  explicit FakePin(BYTE type = QS_TYPE_SYMBOLPARTPIN, BOOL bus = FALSE)
      : m_type(type), m_bus(bus) {}
  ~FakePin() override {
    if (m_point) m_point->DropObject(this);
  }

  BYTE GetType() const override { return m_type; }
  BOOL IsBus() const override { return m_bus; }
  BOOL IsPartPin() const override { return m_type == QS_TYPE_SYMBOLPARTPIN; }
  // A pin answers its part; without one, itself.
  CSchemaPart* GetOwnerPart() override { return part ? part : this; }
  int GetConnectionCount() const override { return 1; }
  CConnection* GetConnection(int i) const override { return i == 0 ? m_point : nullptr; }
  void AddConnection(CConnection* point) override {
    if (!point || m_point) return;
    m_point = point;
    point->AddObject(this);
  }
  void RemoveConnection(CConnection* point) override {
    if (point == m_point) m_point = nullptr;
  }
  void Disconnect(CConnection* point, CNetNumberList*) override {
    if (point != m_point) return;
    ++disconnects;
    m_point = nullptr;
    point->DropObject(this);
  }
  void CollectConnections(CConnectionList* list, BOOL, BOOL) override {
    if (m_point) list->Add(m_point);
  }

  // A part pin whose shape pin turns into a bus pin, or back.
  void SetBus(BOOL bus) { m_bus = bus; }

  int disconnects = 0;
  CSchemaPart* part = nullptr;

 private:
  BYTE m_type;
  BOOL m_bus;
  CConnection* m_point = nullptr;
};

// A small design. Points on a sheet belong to the sheet, which hands them
// to the document when it ends; points without a sheet belong to the scene.
// Sheets go first (children before parents), the document last but for
// the sheetless points its nets may still list.
struct Scene {
  std::vector<CConnectionPtr> points;
  CPardoDoc doc;
  std::vector<std::unique_ptr<CSchemaAttributePart>> objects;
  std::vector<std::unique_ptr<CSheet>> sheets;

  ~Scene() {
    while (!sheets.empty()) sheets.pop_back();
  }

  CSheet* Sheet(CSheet* parent = nullptr) {
    sheets.push_back(std::make_unique<CSheet>());
    if (parent)
      sheets.back()->SetParentSheet(parent);
    else
      sheets.back()->SetDocument(&doc);
    return sheets.back().get();
  }
  CConnection* Point(int x, int y, CSheet* sheet = nullptr) {
    auto* point = new CConnection;
    point->SetPosition(x, y);
    if (sheet)
      sheet->AddConnection(point);
    else
      points.emplace_back(point);
    return point;
  }
  // A line from a to b with points at each of `on`.
  FakeLine* Line(BYTE type, CPoint a, CPoint b, std::initializer_list<CConnection*> on) {
    auto line = std::make_unique<FakeLine>(type, a, b);
    for (CConnection* point : on) line->AddConnection(point);
    objects.push_back(std::move(line));
    return static_cast<FakeLine*>(objects.back().get());
  }
  FakePin* Pin(CConnection* point, BYTE type = QS_TYPE_SYMBOLPARTPIN, BOOL bus = FALSE) {
    auto pin = std::make_unique<FakePin>(type, bus);
    pin->AddConnection(point);
    objects.push_back(std::move(pin));
    return static_cast<FakePin*>(objects.back().get());
  }
  // A net label on the object, entered in the document's label index for
  // the sheet of the object's first point.
  CVlAttribute* Label(CSchemaAttributePart* object, const char* text,
                      const char* keyword = "QS_NETNAME") {
    CVlAttribute label;
    label.SetKeyword(keyword);
    label.SetText(text);
    auto* stored = static_cast<CVlAttribute*>(object->AddAttribute(&label));
    CConnection* first = object->GetConnection(0);
    doc.AddLabelInfo(CLabelInfo(stored, first ? first->GetSheet() : nullptr));
    return stored;
  }
};
