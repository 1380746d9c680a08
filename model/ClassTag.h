// The class tag that a design object writes before its base's data.
#pragma once

#include "platform/mfc/Archive.h"

namespace vl_class_tag {
UINT Store(CArchive& ar, const CRuntimeClass* cls);
[[noreturn]] void FailFound(const CRuntimeClass* found, const CRuntimeClass* cls);
}  // namespace vl_class_tag

// Storing writes the class reference of `cls`; loading reads one and
// requires that very class (anything else is an archive error). Answers the
// stored schema when loading, NO_SCHEMA when storing. The archive's pending
// object schema is left untouched. Inline: every level of a design object's
// class chain reads one, mostly a class read just before.
inline UINT SerializeClassTag(CArchive& ar, const CRuntimeClass* cls) {
  if (ar.IsStoring()) return vl_class_tag::Store(ar, cls);
  UINT schema = NO_SCHEMA;
  const CRuntimeClass* found = ar.ReadClass(cls, &schema);
  if (found != cls) vl_class_tag::FailFound(found, cls);
  return schema;
}
