// A DC that records every output call instead of drawing, as a metafile
// does: tests read the records, and a recording plays back into another DC.
// Queries (text extents, mapping) are answered by the attribute device: a
// measuring device until SetAttribDC gives another one.
#pragma once

#include <vector>

#include "platform/gdi/DC.h"

// One recorded call: the CDC operation's name, its integer arguments in
// order as given (logical units), and its text, if any.
// Objects are recorded by value: "SelectPen" (style, width, colour),
// "SelectBrush" (style, colour, hatch), "SelectFont" (the LOGFONT's
// numbers in order; the face as text).
struct GdiRecord {
  CString op;
  std::vector<LONG> args;
  CString text;
};

class CRecordingDC : public CDC {
  DECLARE_DYNAMIC(CRecordingDC)
 public:
  CRecordingDC();

  const std::vector<GdiRecord>& GetRecords() const;
  void ClearRecords();
  // Ends the recording and hands over the records; the DC records nothing
  // more.
  std::vector<GdiRecord> Close();

  // Plays records back into target; FALSE when a record is unknown or
  // malformed (the records before it are played).
  static BOOL Play(CDC& target, const std::vector<GdiRecord>& records);
};
