/*
 * Stands in for a design sheet and its objects so that undo recording can be observed. The sheet's
 * add, remove and change operations pass the current handle to the store and keep the one it
 * returns, which carries the recording state to the next operation. The probes log undo calls,
 * destruction and deletion to a static list.
 */
#include "UndoFixture.h"

#include <algorithm>

IMPLEMENT_SERIAL(CUndoProbe, CUndoableObject, 1)

ProbeLog CUndoProbe::log;
int CUndoProbe::alive = 0;

bool ProbeLog::Has(const std::string& line) const {
  return Count(line) > 0;
}

int ProbeLog::Count(const std::string& line) const {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

CProbeSheet::CProbeSheet() {
  store.SetSheet(this);
  store.SetUndoBufSize(10);
}

CProbeSheet::~CProbeSheet() {
  // As the real sheet: recording off, every object removed and deleted.
  handle = CUndoStorArray::noRecording;
  while (store.GetSize() > 0) RemoveObject(static_cast<CUndoProbe*>(store.GetObject(0)));
}

void CProbeSheet::AddObject(CUndoProbe* object) {
  ++addCalls;
  handle = store.Add(object, handle);
}

void CProbeSheet::RemoveObject(CUndoProbe* object) {
  handle = store.Remove(object, handle);
  // While recording, the object must stay alive because an undo may put it back.
  if (handle == CUndoStorArray::noRecording) delete object;
}

void CProbeSheet::ChangeValue(CUndoProbe* object, LONG value) {
  // The copy has to be made before the value changes, as it preserves the old state.
  handle = store.Change(object, object->MakeCopy(), handle);
  object->m_value = value;
}

std::string CProbeSheet::Names() const {
  std::string names;
  for (int i = 0; i < store.GetSize(); ++i) {
    if (!names.empty()) names += ' ';
    names += static_cast<CUndoProbe*>(store.GetObject(i))->m_name.GetString();
  }
  return names;
}

CUndoProbe::~CUndoProbe() {
  --alive;
  log.lines.push_back("delete " + std::string(m_name.GetString()));
}

void CUndoProbe::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_name << m_value;
  else
    ar >> m_name >> m_value;
  CUndoableObject::Serialize(ar);
}

void CUndoProbe::Destroy() {
  log.lines.push_back("destroy " + std::string(m_name.GetString()));
  CUndoableObject::Destroy();
}

void CUndoProbe::UndoAction(BYTE kind, CPtrArray* areas, CObject* sheet, CUndoableObject* other) {
  const std::string name = m_name.GetString();
  // Noted before the action runs, whatever its kind; the list may be null.
  if (areas) areas->Add(this);
  switch (kind) {
    case undoTakeOut:
      log.lines.push_back("out " + name);
      break;
    case undoPutBack:
      log.lines.push_back("back " + name);
      // As a design object does: the sheet's add operation again.
      static_cast<CProbeSheet*>(sheet)->AddObject(this);
      // Makes a removal happen in the middle of an undo step, after the object is back.
      if (m_removeOnPutBack) static_cast<CProbeSheet*>(sheet)->RemoveObject(m_removeOnPutBack);
      break;
    case undoSwap: {
      log.lines.push_back("swap " + name);
      auto* copy = static_cast<CUndoProbe*>(other);
      // Swapping keeps both states: with 8 here and 5 in the copy, one swap restores 5 and a
      // second brings 8 back.
      std::swap(m_value, copy->m_value);
      break;
    }
  }
}
