// A sheet and objects just rich enough to watch the undo store at work.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Arrays.h"
#include "platform/qsgen/UndoStorArray.h"

// What happened to the probes, in order: "out A", "back A", "swap A",
// "destroy A", "delete A".
struct ProbeLog {
  std::vector<std::string> lines;
  void Clear() { lines.clear(); }
  bool Has(const std::string& line) const;
  int Count(const std::string& line) const;
};

class CUndoProbe;

class CProbeSheet : public CObject {
 public:
  CProbeSheet();
  ~CProbeSheet() override;

  void BeginEdit() { handle = CUndoStorArray::newStep; }
  void AddObject(CUndoProbe* object);
  // As the real sheet: -1 coming back means the object is the caller's.
  void RemoveObject(CUndoProbe* object);
  // Records a copy, then changes the value.
  void ChangeValue(CUndoProbe* object, LONG value);
  std::string Names() const;  // the live objects' names in order, "A B C"

  CUndoStorArray store;
  int handle = 0;
  int addCalls = 0;
};

class CUndoProbe : public CUndoableObject {
  DECLARE_SERIAL(CUndoProbe)

 public:
  CUndoProbe() { ++alive; }
  CUndoProbe(const char* name, LONG value) : m_name(name), m_value(value) { ++alive; }
  ~CUndoProbe() override;

  void Serialize(CArchive& ar) override;
  void Destroy() override;
  void UndoAction(BYTE kind, CPtrArray* areas, CObject* sheet, CUndoableObject* other) override;

  CUndoProbe* MakeCopy() const { return new CUndoProbe(m_name + "'", m_value); }
  // As a symbol part, which its symbol holds as well, unless a test says
  // otherwise.
  BOOL MayBeHeldElsewhere() const override { return shareable; }
  static inline BOOL shareable = TRUE;

  CString m_name;
  LONG m_value = 0;
  // Taken off the sheet by this probe when it is put back, as a design
  // object's replay may do to a neighbour.
  CUndoProbe* m_removeOnPutBack = nullptr;

  static ProbeLog log;
  static int alive;
};
