// The file formats beyond the design file: the import and export formats
// the add-ins offer, as opening and saving a design see them. The
// application installs one over the main frame's add-in records; until it
// does (and while no add-in is loaded) there are none, so a file that is no
// design file is refused and the save dialog offers design files only.
#pragma once

#include <string>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/String.h"

class CDesignFormats {
 public:
  CDesignFormats() = default;
  virtual ~CDesignFormats() = default;
  CDesignFormats(const CDesignFormats&) = delete;
  CDesignFormats& operator=(const CDesignFormats&) = delete;

  // The import formats in the order they are tried: the add-ins in load
  // order, each add-in's import commands in order.
  virtual int GetImportFormatCount() const { return 0; }
  // Appends the export formats to a NUL-paired filter (name, pattern),
  // counting each pair in count.
  virtual void AppendExportFilters(std::string& filter, int& count) const {}
  // The export format behind the chosen filter (its name and pattern) and
  // its extension without a leading '*' (".EDF"); FALSE when the filter is
  // not an add-in's.
  virtual BOOL FindExportFormat(const CString& name, const CString& pattern, int& format,
                                CString& extension) const {
    return FALSE;
  }
  // Tells the add-ins which file the next format reads or writes.
  virtual void SetIOFileName(const CString& path) {}
  // Runs import format `format` (0 .. GetImportFormatCount() - 1) into the
  // active document, or the export format FindExportFormat answered; TRUE
  // when the add-in did the job.
  virtual BOOL InvokeFormat(int format, BOOL import) { return FALSE; }
};

// The installed formats; none until the application installs its own.
CDesignFormats& DesignFormats();
// Null gives the empty set again; answers the previous one. The caller
// keeps ownership.
CDesignFormats* SetDesignFormats(CDesignFormats* formats);
