// Inside the library module: reading objects that their reader owns.
#pragma once

#include <memory>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"

namespace vl_lib {

// Reads an object of class cls (or derived) that the caller will own. A
// null or an object already owned elsewhere (a back-reference in a damaged
// record) is an archive error.
template <class T>
std::unique_ptr<T> ReadOwned(CArchive& ar, const CRuntimeClass* cls) {
  // The archive refuses a null and an object another owner has.
  return std::unique_ptr<T>(static_cast<T*>(ar.ReadOwned(cls)));
}

}  // namespace vl_lib
