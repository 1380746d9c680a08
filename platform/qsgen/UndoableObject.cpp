/*
 * Gives stored objects their defaults: no data of their own, deletion on release, and replay
 * without effect.
 */
#include "platform/qsgen/UndoableObject.h"

#include "platform/mfc/Archive.h"

IMPLEMENT_SERIAL(CUndoableObject, CObjectEx, VERSIONABLE_SCHEMA | 1)

void CUndoableObject::Serialize(CArchive& ar) {
  CObjectEx::Serialize(ar);
}

void CUndoableObject::Destroy() {
  delete this;
}

void CUndoableObject::UndoAction(BYTE, CPtrArray*, CObject*, CUndoableObject*) {}
