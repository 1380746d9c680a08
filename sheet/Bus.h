// A bus: a wire that stands for a bundle of nets. It is drawn wider in its
// own colour and carries no net of its own through a point; the nets it
// carries are named by the labels on the wires that enter it at 45 degrees.
#pragma once

#include <vector>

#include "sheet/Wire.h"

class CBus : public CWire {
  DECLARE_SERIAL(CBus)

 public:
  CBus() = default;
  ~CBus() override;

  // The tag of CWire and its data.
  void Serialize(CArchive& ar) override;

  BYTE GetType() const override { return QS_TYPE_BUS; }
  BYTE GetPopupMenu() const override { return QS_MENU_BUS; }
  BOOL ApplyPropertyPages() override;
  CString GetPropertiesCaption() const override;
  // Selecting with propagate selects the bus entries (45-degree wires on
  // its points) too.
  void SetState(int state, CSchemaDraw* draw, BOOL propagate) override;
  int RemoveFromSheet(CSheet* sheet, CNetNumberList* dirtyNets) override;
  void AddToSheet(CSheet* sheet, BOOL restoring) override;
  // A net walk does not pass through a bus.
  void CollectConnections(CConnectionList*, BOOL, BOOL) override {}
  BOOL IsBus() const override { return TRUE; }
  // The nets on the points of every bus reached over shared points.
  BOOL GetNets(CObArray& nets) const override;
  // The same, counting buses joined by like-named bus labels.
  BOOL GetNetsViaLabels(CObArray& nets, CPardoDoc* document) const;

  // The sheet's active points on the line; an end gets a new point only
  // where another line passes it.
  void FindConnectionsOnLine(std::vector<CConnection*>& found, CSheet* sheet);

 protected:
  Look GetLook(const CPreferences& preferences) const override;
};
