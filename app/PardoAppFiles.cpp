// The application's side of opening and saving designs: the add-in formats
// as the documents see them, over the main frame's add-in records.
#include <memory>
#include <string>

#include "app/MainFrame.h"
#include "app/PardoApp.h"
#include "document/DesignFormats.h"

namespace {

// The main frame's add-in lookups. The frame loads no add-ins yet, so it
// lists no import format and names no export filter; the filters it adds
// and the add-in it finds pass through as it answers them.
class CFrameDesignFormats : public CDesignFormats {
 public:
  explicit CFrameDesignFormats(CPardoApp& app) : m_app(app) {}

  void AppendExportFilters(std::string& filter, int& count) const override {
    if (CMainFrame* frame = m_app.GetMainFrame()) {
      CString listed;
      frame->AppendAddInExportFilters(filter, count, listed);
    }
  }
  BOOL FindExportFormat(const CString& name, const CString& pattern, int& format,
                        CString& extension) const override {
    CMainFrame* frame = m_app.GetMainFrame();
    int index = 0;
    if (frame == nullptr || frame->FindAddInForFilter(index, name, pattern, FALSE) == nullptr)
      return FALSE;
    // An add-in's command records carry no extension until the host reads
    // them; nothing is exported without one.
    return FALSE;
  }

 private:
  CPardoApp& m_app;
};

}  // namespace

std::unique_ptr<CDesignFormats> CPardoApp::MakeDesignFormats() {
  return std::make_unique<CFrameDesignFormats>(*this);
}
