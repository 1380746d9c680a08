// The application's side of opening and saving designs: the add-in formats
// as the documents see them, over the main frame's add-in records.
#include <memory>
#include <string>

#include "app/MainFrame.h"
#include "app/PardoApp.h"
#include "document/DesignFormats.h"

namespace {

// The main frame's add-in lookups. The frame loads no add-ins yet, so it
// lists no import format and adds no export filter; what it adds passes
// through.
class CFrameDesignFormats : public CDesignFormats {
 public:
  explicit CFrameDesignFormats(CPardoApp& app) : m_app(app) {}

  void AppendExportFilters(std::string& filter, int& count) const override {
    if (CMainFrame* frame = m_app.GetMainFrame()) {
      CString listed;
      frame->AppendAddInExportFilters(filter, count, listed);
    }
  }
  // No add-in record names its format's extension until the host reads
  // them, so no filter leads to an export yet: the default answers none.

 private:
  CPardoApp& m_app;
};

}  // namespace

std::unique_ptr<CDesignFormats> CPardoApp::MakeDesignFormats() {
  return std::make_unique<CFrameDesignFormats>(*this);
}
