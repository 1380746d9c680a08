// The file dialog: filters that ignore case, the type-change hook, the
// framework's layout of a multiple selection and its overflow.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/FileDialog.h"
#include "platform/ui/TestDriver.h"

namespace {

// Runs the file dialog against a temporary folder of four empty files whose extensions mix upper
// and lower case. A hook set before DoModal plays the user: it reads the listing, changes the
// filter, chooses names and returns the button pressed. The tests then read the outcome from the
// dialog's accessors, from the raw buffer in m_ofn and from CommDlgExtendedError. The hook is
// global, so TearDown clears it before the files and the folder are removed.
class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vltest::EnsureApplication();
    char pattern[] = "/tmp/vl-filedlg-XXXXXX";
    // mkdtemp writes the generated name over the X's, so pattern must be a writable array and
    // holds the folder's name only after this call.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    for (const char* name : {"a.qssch", "B.QSSCH", "c.txt", "d.QSLIB"}) {
      FILE* f = std::fopen((m_dir + "/" + name).c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fclose(f);
    }
  }
  void TearDown() override {
    VlSetFileDialogHook(nullptr);
    for (const char* name : {"a.qssch", "B.QSSCH", "c.txt", "d.QSLIB"}) std::remove((m_dir + "/" + name).c_str());
    // The folder can be removed only once it is empty, so the files go first.
    std::remove(m_dir.c_str());
  }
  std::string m_dir;
};

class TypeDialog : public CFileDialog {
 public:
  using CFileDialog::CFileDialog;
  std::vector<int> types;
  // Records the index as it stands when the hook is called, which shows that m_ofn is updated
  // before the call. Filter indexes count from one.
  void OnTypeChange() override { types.push_back(static_cast<int>(m_ofn.nFilterIndex)); }
};

// Pairs of description and pattern, with a double bar at the end. The patterns' case differs from
// that of some files on purpose: *.qslib has to find d.QSLIB.
constexpr const char* kFilter = "Vorlant Files (*.QSSCH)|*.QSSCH|Libraries (*.qslib)|*.qslib|All Files (*.*)|*.*||";

TEST_F(FileDialogTest, PatternsIgnoreCaseAndTypeChangesReachTheHook) {
  TypeDialog dialog(TRUE, "QSSCH", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFilter);
  dialog.m_ofn.lpstrInitialDir = m_dir.c_str();
  std::vector<CString> designs, libraries;
  VlSetFileDialogHook([&](CFileDialog& d) {
    designs = d.ListedFiles();
    d.SelectFilter(2);
    libraries = d.ListedFiles();
    d.Choose({"d.QSLIB"});
    return IDOK;
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // Capitals come before small letters here, so B precedes a.
  EXPECT_EQ(designs, (std::vector<CString>{"B.QSSCH", "a.qssch"}));
  EXPECT_EQ(libraries, (std::vector<CString>{"d.QSLIB"}));
  // A single entry: opening with the first filter does not count as a change.
  EXPECT_EQ(dialog.types, (std::vector<int>{2}));
  EXPECT_EQ(dialog.m_ofn.nFilterIndex, 2u);
  EXPECT_STREQ(dialog.GetPathName(), (m_dir + "/d.QSLIB").c_str());
  EXPECT_STREQ(dialog.GetFileExt(), "QSLIB");
  EXPECT_STREQ(dialog.GetFileTitle(), "d");
}

TEST_F(FileDialogTest, MultipleSelectionComesBackInTheFrameworksLayout) {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT, kFilter);
  dialog.m_ofn.lpstrInitialDir = m_dir.c_str();
  VlSetFileDialogHook([&](CFileDialog& d) {
    d.Choose({"a.qssch", "B.QSSCH"});
    return IDOK;
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // The folder, then each name, each ended by a NUL, then one more.
  const std::string raw(dialog.m_ofn.lpstrFile, m_dir.size() + 1 + 8 + 8 + 1);
  // The tail is 1 + 8 + 8 + 1 = 18 characters. The length is given explicitly because a string
  // built from the bare literal would stop at its first NUL.
  EXPECT_EQ(raw, m_dir + std::string("\0a.qssch\0B.QSSCH\0\0", 18));
  std::vector<CString> paths;
  // GetNextPathName moves pos on and leaves it null after the last name, which ends the loop.
  for (POSITION pos = dialog.GetStartPosition(); pos;) paths.push_back(dialog.GetNextPathName(pos));
  EXPECT_EQ(paths, (std::vector<CString>{(m_dir + "/a.qssch").c_str(), (m_dir + "/B.QSSCH").c_str()}));
}

TEST_F(FileDialogTest, ASelectionTooBigForTheBufferFails) {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT, kFilter);
  dialog.m_ofn.lpstrInitialDir = m_dir.c_str();
  // The folder's name alone takes 22 characters and the selection 18 more, so 40 are needed and 24
  // cannot hold them.
  char small[24] = {};
  dialog.m_ofn.lpstrFile = small;
  dialog.m_ofn.nMaxFile = sizeof small;
  VlSetFileDialogHook([&](CFileDialog& d) {
    d.Choose({"a.qssch", "B.QSSCH"});
    return IDOK;
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  // On this error the first two bytes of the buffer carry the size that would have been needed,
  // here 40, in place of a path.
  unsigned short need = 0;
  std::memcpy(&need, small, sizeof need);
  EXPECT_EQ(need, m_dir.size() + 18);
}

TEST_F(FileDialogTest, SaveAddsTheDefaultExtension) {
  CFileDialog dialog(FALSE, "QSSCH", "untitled", OFN_OVERWRITEPROMPT, kFilter);
  dialog.m_ofn.lpstrInitialDir = m_dir.c_str();
  VlSetFileDialogHook([&](CFileDialog& d) {
    // The name has no extension, so the one given to the constructor is appended.
    d.Choose({"new"});
    return IDOK;
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_STREQ(dialog.GetPathName(), (m_dir + "/new.QSSCH").c_str());
  EXPECT_STREQ(dialog.GetFileName(), "new.QSSCH");
  VlSetFileDialogHook([&](CFileDialog&) { return IDCANCEL; });
  CFileDialog cancelled(FALSE);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  // A failure also returns IDCANCEL. The zero error code is what tells a plain cancel from one.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

}  // namespace
