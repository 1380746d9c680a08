// A shell without windows and one current document for the text tests,
// and an archive round trip.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "document/PardoDoc.h"
#include "model/AttribFontList.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/mfc/Time.h"

class TextFixture : public ::testing::Test {
 protected:
  void SetUp() override { m_shell.SetActiveDocument(&m_doc); }
  void TearDown() override {
    m_shell.SetActiveDocument(nullptr);
    SetShellServices(m_previous);
    CTime::SetClockForTesting(std::nullopt);
  }

  CAttribFontList& Fonts() { return m_doc.GetAttribFontList(); }

  // The shell is installed before the document is made: a new document
  // makes itself current.
  HeadlessShell m_shell;
  CShellServices* m_previous = SetShellServices(&m_shell);
  CPardoDoc m_doc;
};

// Every entry of a list by its font object, with the entry's use count. A
// new document's own texts (its built-in shapes) hold uses already, so the
// tests compare against the list as it was before their texts were made.
using FontUses = std::map<const CSerialFont*, int>;

inline FontUses UsesOf(const CAttribFontList& list) {
  FontUses uses;
  for (int i = 0; i < list.GetCount(); ++i) {
    const CAttribFontInfo* entry = list.GetEntry(i);
    uses[entry->GetFont()] = entry->GetUseCount();
  }
  return uses;
}

// The baseline with one use more of each font given (an entry of its own
// for a font that had none).
inline FontUses WithUses(FontUses uses, std::initializer_list<const CSerialFont*> fonts) {
  for (const CSerialFont* font : fonts) ++uses[font];
  return uses;
}

// Stores the object and reads it back, as a file does.
inline std::vector<BYTE> Store(const CObject& object) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar.WriteObject(&object);
  ar.Close();
  return file.Data();
}

template <class T>
std::unique_ptr<T> Load(const std::vector<BYTE>& bytes) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  CObject* read = ar.ReadObject(nullptr);
  T* object = dynamic_cast<T*>(read);
  if (object == nullptr) delete read;
  return std::unique_ptr<T>(object);
}

// Stores the objects one after another in one archive.
template <class T>
std::vector<BYTE> StoreAll(const std::vector<const T*>& objects) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  for (const T* object : objects) ar.WriteObject(object);
  ar.Close();
  return file.Data();
}

// Reads `count` objects of class T back, from a memory file holding the
// bytes or from a file on disk holding them (read field by field: a file
// on disk is never looked at in place).
template <class T>
std::vector<std::unique_ptr<T>> LoadAll(const std::vector<BYTE>& bytes, size_t count,
                                        bool fromDisk) {
  std::vector<std::unique_ptr<T>> objects;
  auto readAll = [&](CFile& file) {
    CArchive ar(&file, CArchive::load);
    for (size_t i = 0; i < count; ++i) {
      std::unique_ptr<CObject> read(ar.ReadObject(nullptr));
      T* object = dynamic_cast<T*>(read.get());
      if (object == nullptr) return ADD_FAILURE() << "object " << i << " is of another class";
      read.release();
      objects.emplace_back(object);
    }
  };
  if (!fromDisk) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    readAll(file);
    return objects;
  }
  std::filesystem::create_directories(VL_TEST_OUT_DIR);
  const std::string path = std::string(VL_TEST_OUT_DIR) + "/" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin";
  {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  }
  CFile file(path.c_str(), CFile::modeRead);
  readAll(file);
  file.Close();
  std::remove(path.c_str());
  return objects;
}

template <class T>
std::unique_ptr<T> RoundTrip(const T& object) {
  return Load<T>(Store(object));
}

inline LOGFONT TestFont(LONG height, const char* face = "Arial") {
  LOGFONT font{};
  font.lfHeight = height;
  font.lfWeight = 400;
  font.lfClipPrecision = CLIP_LH_ANGLES;
  font.lfQuality = PROOF_QUALITY;
  font.lfPitchAndFamily = 48;
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face);
  return font;
}
