// Points the settings store at files of the test's own and collects its
// warnings.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry/WinReg.h"

// The environment variables, the warning handler and the store belong to the whole process, so
// each test sets them up afresh and puts them back.
class RegistryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name together make the folder unique, as two suites may use the same test
    // name.
    m_dir = std::filesystem::path(VL_TEST_OUT_DIR) / "registry" /
            (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    // Only m_dir exists at this point. The folders below it are left for the store to create on
    // its first write, or for WriteFile.
    m_userFile = m_dir / "config" / "Vorlant" / "registry.ini";
    m_machineFile = m_dir / "etc" / "registry.ini";
    ::setenv("VL_REGISTRY_USER_FILE", m_userFile.c_str(), 1);
    ::setenv("VL_REGISTRY_MACHINE_FILE", m_machineFile.c_str(), 1);
    // The list is static and outlives the fixture, so warnings of the previous test are still in
    // it.
    Warnings().clear();
    VlSetRegistryWarningHandler(&Collect);
    // Comes last, so the store is reset when the new paths and the handler are already in place.
    VlRegistryReload();
  }

  void TearDown() override {
    VlRegistryReload();
    VlSetRegistryWarningHandler(nullptr);
    ::unsetenv("VL_REGISTRY_USER_FILE");
    ::unsetenv("VL_REGISTRY_MACHINE_FILE");
  }

  // The handler is a plain function pointer with no object behind it, so the messages need static
  // storage. A static inside the function allows that in a header without a separate definition.
  static std::vector<std::string>& Warnings() {
    static std::vector<std::string> w;
    return w;
  }
  static void Collect(const char* message) { Warnings().push_back(message); }

  // A missing file gives an empty string, the same as an empty one; tests for existence must ask
  // the file system.
  static std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Binary mode keeps line ends and odd bytes exactly as given, which matters when the text is
  // compared again later.
  static void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  // Leaves the key open with full rights, and the caller has to close it. A failure is recorded
  // but does not stop the test, so the handle may then be null.
  static HKEY Create(HKEY root, const char* path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << path;
    return key;
  }
  // The length counts the closing NUL: "Mil" is stored as four bytes.
  static LONG SetText(HKEY key, const char* name, const char* text) {
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                         static_cast<DWORD>(std::strlen(text) + 1));
  }
  static LONG SetDword(HKEY key, const char* name, DWORD v) {
    return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
  }
  // The value's bytes and type, or an empty vector and REG_NONE.
  static std::vector<BYTE> Query(HKEY key, const char* name, DWORD* type = nullptr) {
    DWORD t = REG_NONE, size = 0;
    if (RegQueryValueEx(key, name, nullptr, &t, nullptr, &size) != ERROR_SUCCESS) {
      if (type) *type = REG_NONE;
      return {};
    }
    std::vector<BYTE> data(size);
    EXPECT_EQ(RegQueryValueEx(key, name, nullptr, &t, data.data(), &size), ERROR_SUCCESS);
    if (type) *type = t;
    return data;
  }

  std::filesystem::path m_dir;
  std::filesystem::path m_userFile;
  std::filesystem::path m_machineFile;
};
