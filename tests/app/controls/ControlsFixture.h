// What the control tests share: a headless shell with one empty design,
// settings of each test's own, and a library folder of each test's own
// that holds links to the shipped libraries plus whatever the test adds.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/controls/SelectSymbolDlg.h"
#include "app/services/HeadlessShell.h"
#include "document/PardoDoc.h"
#include "model/LibraryConverter.h"
#include "model/Shape.h"
#include "platform/registry/Profile.h"
#include "platform/registry/WinReg.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/TestDriver.h"
#include "platform/vllib/VlLibDll.h"

namespace controls_test {

namespace fs = std::filesystem;

inline fs::path OutDir() {
  fs::path dir(VL_TEST_OUT_DIR);
  fs::create_directories(dir);
  return dir;
}

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vltest::EnsureApplication();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    m_dir = OutDir() / "controls" / name;
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "Library");
    ::setenv("VL_REGISTRY_USER_FILE", (m_dir / "registry.ini").c_str(), 1);
    VlRegistryReload();
    VlSetRegistryKey("Vorlant Tests");
    VlSetProfileName("Controls");
    ASSERT_TRUE(VlWriteProfileString("Directories", "Library path", LibraryFolder().c_str()));
    for (const char* shipped : {"Discrete.qslib", "SheetSymbol.qslib"})
      fs::create_symlink(std::string(VlLibDll_GetShippedLibraryPath().GetString()) + shipped,
                         m_dir / "Library" / shipped);
    m_previousShell = SetShellServices(&m_shell);
    m_doc = std::make_unique<CPardoDoc>();
    m_shell.SetActiveDocument(m_doc.get());
  }
  void TearDown() override {
    m_shell.SetActiveDocument(nullptr);
    m_doc.reset();
    SetShellServices(m_previousShell);
    ::unsetenv("VL_REGISTRY_USER_FILE");
    VlRegistryReload();
  }

  std::string LibraryFolder() const { return (m_dir / "Library").string(); }
  CString LibraryPath(const char* file) const {
    return CString((m_dir / "Library" / file).string().c_str());
  }
  void WriteFile(const char* file, const std::string& bytes) const {
    std::ofstream(m_dir / "Library" / file, std::ios::binary) << bytes;
  }

  // A library of `count` copies of the shipped resistor named SYM0000 on,
  // made once per test program and linked into this test's folder.
  CString LinkBigLibrary(const char* file, int count) const {
    const fs::path made = OutDir() / ("big-" + std::to_string(count) + ".qslib");
    if (!fs::exists(made)) {
      CShape shape;
      CLibraryConverter reader;
      EXPECT_TRUE(reader.LoadSymbol(VlLibDll_GetShippedLibraryPath() + "Discrete.qslib", "RES", shape));
      CLibraryConverter writer;
      char name[16];
      for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "SYM%04d", i);
        shape.SetName(name);
        writer.AddShape(shape);
      }
      // Tests run in parallel processes: each writes its own file and the
      // rename puts one whole library in place.
      const fs::path part = made.string() + "." + std::to_string(::getpid()) + ".part";
      fs::remove(part);
      EXPECT_TRUE(writer.SaveToLibrary(part.c_str()));
      fs::rename(part, made);
    }
    fs::create_symlink(made, m_dir / "Library" / file);
    return LibraryPath(file);
  }

  // Pumps until both workers are done and their results are in (at most
  // ten seconds).
  static bool WaitListed(CSelectSymbolDlg& dialog) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (dialog.IsListing()) {
      if (std::chrono::steady_clock::now() > end) return false;
      vltest::PumpFor(5);
    }
    vltest::PumpUntilIdle();
    return true;
  }

  // Runs the dialog modally; `work` drives it once it shows and ends it
  // (Select, Cancel). Answers what DoModal answered.
  INT_PTR Run(CSelectSymbolDlg& dialog, const std::function<void(CSelectSymbolDlg&)>& work) {
    vltest::AnswerNextDialog([&](CDialog& shown) {
      work(static_cast<CSelectSymbolDlg&>(shown));
      // Work that stopped early (a failed assertion) must not leave the
      // dialog open; an ended dialog's window is gone when this arrives.
      shown.PostMessage(WM_COMMAND, IDCANCEL, 0);
    });
    dialog.m_pDocument = m_doc.get();
    return dialog.DoModal();
  }

  fs::path m_dir;
  HeadlessShell m_shell;
  CShellServices* m_previousShell = nullptr;
  std::unique_ptr<CPardoDoc> m_doc;
};

}  // namespace controls_test
