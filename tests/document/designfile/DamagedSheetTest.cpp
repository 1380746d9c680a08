// A design whose second sheet breaks off inside a part pin, after that
// sheet's parts and their logical pins have been read: the load is refused
// and every pin read so far ends with the sheet (the leak checker watches
// the whole program).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "document/DesignFileIO.h"
#include "document/PardoDoc.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"
#include "platform/qsgen/StatusBar.h"

namespace {

std::vector<BYTE> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DamagedSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = SetShellServices(&m_shell);
    m_shell.SetStatusBar(&m_bar);
  }
  void TearDown() override { SetShellServices(m_previous); }

  HeadlessShell m_shell;
  CRecordingStatusBar m_bar;
  CShellServices* m_previous = nullptr;
};

TEST_F(DamagedSheetTest, PointOutOfRangeInSecondSheetIsRefusedWithoutLeak) {
  const std::vector<BYTE> bytes = ReadAll(
      std::string(VL_TEST_DATA_DIR) + "/../../fuzz/corpus/designfile_fuzz/damaged_sheet_points.contents");
  ASSERT_GT(bytes.size(), 5535u);
  CPardoDoc doc;
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  EXPECT_THROW(ReadDesignContents(doc, file), CException);
}

}  // namespace
