// An object that can live in an undo store (CUndoStorArray): the store
// disposes of it through Destroy and replays its records through UndoAction.
#pragma once

#include "platform/qsgen/ObjectEx.h"

class CPtrArray;
class CUndoStorArray;

class CUndoableObject : public CObjectEx {
  DECLARE_SERIAL(CUndoableObject)

 public:
  // The kinds of UndoAction, as the store replays a step.
  enum : BYTE {
    undoTakeOut = 1,  // the object leaves the sheet
    undoPutBack = 2,  // the object comes back to the sheet
    undoSwap = 3,     // the object exchanges its contents with the stored copy
  };

  CUndoableObject() = default;
  ~CUndoableObject() override = default;
  // A copy is held by no store, whatever holds the original.
  CUndoableObject(const CUndoableObject& other) : CObjectEx(other) {}
  CUndoableObject& operator=(const CUndoableObject& other) {
    CObjectEx::operator=(other);
    return *this;
  }

  // The object's own data: none. The class tag that precedes it carries the
  // schema, so data can be added later without breaking stored files.
  void Serialize(CArchive& ar) override;

  // The store's final release of an object its history no longer needs.
  // The default deletes the object; an override must leave it deleted too
  // (directly or through whatever owns it), as the store forgets it.
  virtual void Destroy();
  // Whether a store may list the object while another holder owns it (a
  // symbol part its symbol holds). FALSE by default: a stored store that
  // lists what someone else owns is damaged.
  virtual BOOL MayBeHeldElsewhere() const { return FALSE; }

  // Called by the store while it replays a step: `kind` is one of the
  // undo* values, `areas` gathers rectangles to repaint, `sheet` is the
  // store's sheet and `other` the stored copy (undoSwap only, else null).
  // The default does nothing.
  virtual void UndoAction(BYTE kind, CPtrArray* areas, CObject* sheet, CUndoableObject* other);

  // The store that lists the object live (null when none does), unless
  // two stores listed it at a time: then only the stores can tell.
  bool IsLiveInSeveral() const { return m_liveInSeveral; }
  const CUndoStorArray* GetLiveStore() const { return m_liveIn; }

 private:
  friend class CUndoStorArray;
  // The store that last listed the object live, kept by the stores, so that
  // a question about an object known to exist needs no lookup; once two
  // stores listed it at a time, the stores' own sets answer.
  const CUndoStorArray* m_liveIn = nullptr;
  bool m_liveInSeveral = false;
};
