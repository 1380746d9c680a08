/*
 * Keeps the process-wide cloning flag and the list of parked objects behind CCloningScope. Nested
 * scopes put back the value they found, so the list is emptied only by a scope that found 0.
 */
#include "model/CloningScope.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/mfc/Object.h"

namespace {

BYTE g_cloning = 0;

std::vector<std::unique_ptr<CObject>>& TempObjects() {
  static std::vector<std::unique_ptr<CObject>> objects;
  return objects;
}

}  // namespace

BYTE CCloningScope::GetCloning() {
  return g_cloning;
}

void CCloningScope::SetCloning(BYTE cloning) {
  g_cloning = cloning;
}

void CCloningScope::AddTempObject(CObject* object) {
  if (!object) return;
  auto& objects = TempObjects();
  // Searches from the newest entry back; a second unique_ptr to the same object would delete it
  // twice.
  const auto held = std::find_if(objects.rbegin(), objects.rend(),
                                 [object](const auto& p) { return p.get() == object; });
  if (held == objects.rend()) objects.emplace_back(object);
}

void CCloningScope::DeleteTempObjects() {
  // Moved out first: a destructor that parks another object must not change
  // the list while it is being emptied.
  std::vector<std::unique_ptr<CObject>> objects = std::move(TempObjects());
  TempObjects().clear();
  objects.clear();
}

int CCloningScope::GetTempObjectCount() {
  return static_cast<int>(TempObjects().size());
}
