// The running program for tests: one start as main() runs it, minus the
// desktop registration and the single-instance channel, and a listener
// that gives each test empty settings of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/PardoApp.h"
#include "app/PardoChildWnd.h"
#include "document/PardoDoc.h"
#include "platform/registry/WinReg.h"
#include "platform/ui/DocManager.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/View.h"

namespace vltest_support {

// Each test starts from empty settings of its own, in a folder named after
// it below `root`, so what one test's run stores (window sizes, maximised
// children, recent files) never reaches another's, in whatever order they
// run; runs within one test share them. The folder is emptied when the test
// starts; the settings sit in its "settings" folder.
class FreshSettingsPerTest : public ::testing::EmptyTestEventListener {
 public:
  explicit FreshSettingsPerTest(std::filesystem::path root) : m_root(std::move(root)) {}
  static std::filesystem::path Folder(const std::filesystem::path& root,
                                      const ::testing::TestInfo& info) {
    return root / (std::string(info.test_suite_name()) + "." + info.name());
  }

 private:
  void OnTestStart(const ::testing::TestInfo& info) override {
    const std::filesystem::path dir = Folder(m_root, info);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "settings");
    ::setenv("VL_REGISTRY_USER_FILE", (dir / "settings" / "registry.ini").c_str(), 1);
    VlRegistryReload();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    ::unsetenv("VL_REGISTRY_USER_FILE");
    VlRegistryReload();
  }
  std::filesystem::path m_root;
};

// Installs the listener for the test program; call it from a namespace
// scope initialiser.
inline bool InstallFreshSettingsPerTest(const std::filesystem::path& root) {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettingsPerTest(root));
  return true;
}

class ProgramRun {
 public:
  explicit ProgramRun(const std::string& commandLine = "")
      : m_line(commandLine.begin(), commandLine.end()) {
    vltest::EnsureApplication();
    m_line.push_back('\0');
    m_app = std::make_unique<CPardoApp>();
    m_app->m_registerFileTypes = false;
    m_app->m_singleInstance = false;
    m_app->m_lpCmdLine = m_line.data();
    m_started = m_app->InitInstance();
    vltest::PumpUntilIdle();
  }
  ~ProgramRun() {
    VlSetFileDialogHook(nullptr);
    Exit(IDNO);
    m_app->ExitInstance();
    vltest::PumpUntilIdle();
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  bool Started() const { return m_started; }
  CPardoApp& App() { return *m_app; }
  CMainFrame* Frame() { return m_app->GetMainFrame(); }

  std::vector<CPardoChildWnd*> Children() {
    std::vector<CPardoChildWnd*> children;
    if (Frame() == nullptr) return children;
    for (CMDIChildWnd* child : Frame()->GetMDIChildren())
      if (auto* pardo = dynamic_cast<CPardoChildWnd*>(child)) children.push_back(pardo);
    return children;
  }
  CPardoDoc* ActiveDesign() {
    CMDIChildWnd* child = Frame() != nullptr ? Frame()->MDIGetActive() : nullptr;
    CView* view = child != nullptr ? child->GetActiveView() : nullptr;
    return view != nullptr ? dynamic_cast<CPardoDoc*>(view->GetDocument()) : nullptr;
  }
  // A command as the menus send it, then the loop until idle.
  void Command(UINT id) {
    Frame()->SendMessage(WM_COMMAND, id);
    vltest::PumpUntilIdle();
  }

  // Closes the main window answering the save prompts; true when it went.
  bool Exit(int answer) {
    if (Frame() == nullptr || Frame()->GetSafeHwnd() == nullptr) return true;
    // One prompt per changed design; an answer left over would answer a
    // later test's box.
    for (CDocTemplate* tmpl : AfxGetDocManager()->GetTemplates())
      for (CDocument* document : tmpl->GetDocuments())
        if (document->IsModified()) vltest::AnswerNextMessageBox(answer);
    Frame()->SendMessage(WM_CLOSE);
    vltest::PumpUntilIdle();
    return Frame() == nullptr || Frame()->GetSafeHwnd() == nullptr;
  }

 private:
  std::vector<char> m_line;
  std::unique_ptr<CPardoApp> m_app;
  bool m_started = false;
};

}  // namespace vltest_support
