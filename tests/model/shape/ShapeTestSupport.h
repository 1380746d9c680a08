// Shared helpers of the shape tests: archive round trips over memory and a
// draw context over a recording DC.
#pragma once

#include <functional>
#include <vector>

#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "view/draw/SchemaDraw.h"

namespace shape_test {

using Bytes = std::vector<BYTE>;

// The bytes `write` stores into a fresh archive.
inline Bytes Store(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  return file.Data();
}

// Runs `read` on a loading archive over the bytes.
inline void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  read(ar);
}

inline void PutWord(Bytes& bytes, size_t at, WORD value) {
  bytes[at] = static_cast<BYTE>(value);
  bytes[at + 1] = static_cast<BYTE>(value >> 8);
}

// A recording DC under a draw context with the built-in colours and its own
// preferences record.
class DrawFixture {
 public:
  DrawFixture() {
    CColorArray colors;
    VlFillDefaultColors(colors);
    setting.SetColors(colors);
    setting.SetPreferences(&prefs);
    draw.InitDraw(&dc, &setting);
    dc.ClearRecords();
  }

  // The records of one operation name.
  std::vector<GdiRecord> RecordsOf(const char* op) const {
    std::vector<GdiRecord> found;
    for (const GdiRecord& r : dc.GetRecords())
      if (r.op == op) found.push_back(r);
    return found;
  }

  CRecordingDC dc;
  CPreferences prefs;
  CSchemaDrawSetting setting;
  CSchemaDraw draw;
};

}  // namespace shape_test
