// An undo store read from untrusted archive data. Whatever loads must
// replay its whole history both ways, store again and load back to the same
// number of objects and steps; nothing may leak or be freed twice.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Arrays.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"
#include "platform/qsgen/UndoStorArray.h"

namespace {

bool Load(CUndoStorArray& store, const BYTE* data, size_t size) {
  try {
    CMemFile file(data, static_cast<UINT>(size));
    CArchive ar(&file, CArchive::load);
    store.Serialize(ar);
    ar.Close();
    return true;
  } catch (const CException&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  CUndoStorArray store;
  store.SetUndoBufSize(10);
  if (!Load(store, data, size)) return 0;

  CPtrArray areas;
  while (store.CanUndo()) store.Undo(&areas);
  while (store.CanRedo()) store.Redo(&areas);

  store.SetSaveUndo(TRUE);
  CMemFile out;
  {
    CArchive ar(&out, CArchive::store);
    store.Serialize(ar);
    ar.Close();
  }
  CUndoStorArray again;
  const std::vector<BYTE> bytes = out.Data();
  if (!Load(again, bytes.data(), bytes.size())) __builtin_trap();
  if (again.GetSize() != store.GetSize() || again.GetUndoCount() != store.GetUndoCount() ||
      again.GetRedoCount() != store.GetRedoCount())
    __builtin_trap();
  return 0;
}
