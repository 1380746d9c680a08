// The folder browser over the window layer's folder dialog, answered by
// the dialog hook: where it starts, its title, and what it gives back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/controls/FolderBrowser.h"
#include "platform/ui/FileDialog.h"

namespace controls_test {
namespace {

namespace fs = std::filesystem;

// Runs the browser against a hook that stands in for the folder dialog, so no window opens. A
// table row sets root, initial folder and title; the hook records what the dialog was asked with
// and returns the scripted answer. The test then compares the recorded start and title, the result
// of Browse and the chosen path. The folders are created first, because a root that does not exist
// makes Browse give up before the hook is called.
TEST(FolderBrowser, StartsInTheRootOrTheInitialFolderBelowItAndKeepsToTheRoot) {
  const fs::path root = fs::path(VL_TEST_OUT_DIR) / "folder-browser";
  fs::create_directories(root / "inner");
  // The sibling's path begins with the whole text of the root's path, so a plain string prefix
  // test would take it for a folder inside the root. Two of the cases depend on this name.
  fs::create_directories(root.string() + "-sibling");
  const std::string r = root.string(), inner = (root / "inner").string();
  const std::string sibling = root.string() + "-sibling";
  const struct {
    const char* what;
    std::string root, initial, title;
    const char* answer;  // null: cancelled
    bool asked;
    std::string start, shownTitle;
    bool chosen;
  } cases[] = {
      {"no root, no initial: from /", "", "", "", "/tmp", true, "/", "Select Folder", true},
      {"initial below the root", r, inner, "Select Library Folder", inner.c_str(), true, inner,
       "Select Library Folder", true},
      {"initial outside the root: the root", r, sibling, "", r.c_str(), true, r, "Select Folder",
       true},
      {"cancelled", r, "", "", nullptr, true, r, "Select Folder", false},
      {"an answer outside the root", r, "", "", sibling.c_str(), true, r, "Select Folder", false},
      {"a root that is no folder", r + "/missing", "", "", "/tmp", false, "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool asked = false;
    std::string start, title;
    // The hook writes to locals of this loop pass by reference. It is replaced in the next pass
    // before Browse runs again, so it never fires with dead references.
    VlSetFolderHook([&](LPCTSTR t, LPCTSTR s) {
      asked = true;
      title = t ? t : "";
      start = s ? s : "";
      // An empty string is how the hook reports a cancelled dialog.
      return CString(c.answer ? c.answer : "");
    });
    CFolderBrowser browser;
    browser.m_strRoot = c.root.c_str();
    browser.m_strInitial = c.initial.c_str();
    browser.m_strTitle = c.title.c_str();
    const BOOL chosen = browser.Browse();
    EXPECT_EQ(asked, c.asked);
    // When the dialog is never asked, start and title keep their empty initial values and say
    // nothing about the browser.
    if (c.asked) {
      EXPECT_EQ(start, c.start);
      EXPECT_EQ(title, c.shownTitle);
    }
    EXPECT_EQ(chosen != FALSE, c.chosen);
    if (c.chosen) EXPECT_EQ(browser.m_strPath, CString(c.answer));
  }
  // The hook is global and still refers to locals of the last pass, so it has to be removed before
  // another test opens a folder dialog.
  VlSetFolderHook(nullptr);
}

}  // namespace
}  // namespace controls_test
