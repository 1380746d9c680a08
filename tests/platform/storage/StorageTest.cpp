/*
 * Writes compound files with CWriteStorage, reads them back with CReadStorage and compares the
 * two, covering the round trip, class ids, stream behaviour, names, failed writes and damaged
 * input. The fixture hands each test its own emptied folder and a sample writer; Pattern
 * regenerates stream contents from a length and a seed, so expected bytes need not be kept.
 * Collect flattens a storage into a Tree of maps, which serves both for comparing storages and for
 * forcing a read of their parts. Writers close their streams before calling Commit, as Commit
 * refuses while one is open. Damage tests go through ReadEverything, which turns the two accepted
 * exception types into a plain false.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/storage/Clsid.h"
#include "platform/storage/CompoundFile.h"
#include "platform/storage/ReadStorage.h"
#include "platform/storage/WriteStorage.h"
#include "tests/support/ChainCut.h"

namespace fs = std::filesystem;
using Bytes = std::vector<BYTE>;

namespace {

// Three ids that differ from one another, one per storage level of the sample, so an id stored at
// the wrong level shows up in the comparison.
const VlClsid kDesignClass = {
    0x8E3F2A10, 0x4B7C, 0x11D3, {0x9A, 0x01, 0x00, 0x60, 0x97, 0xC4, 0x2B, 0x5F}};
const VlClsid kItemClass = {0x00020906, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const VlClsid kInnerClass = {0xFFFFFFFE, 0x0102, 0xA0B0, {1, 2, 3, 4, 5, 6, 7, 8}};

// Keeps the low byte of each generator value. The sequence of std::mt19937 is fixed by the C++
// standard, so equal arguments give equal bytes in any run, and a shorter pattern is the beginning
// of a longer one with the same seed.
Bytes Pattern(size_t n, unsigned seed) {
  Bytes b(n);
  std::mt19937 gen(seed);
  for (BYTE& x : b) x = static_cast<BYTE>(gen());
  return b;
}

// Sizes the buffer from GetLength and rewinds first, so the result doesn't depend on the position
// the file had; afterwards the position is at the end. A short read is reported as a test failure
// but doesn't stop the test, and the unread tail stays zero.
Bytes ReadAll(CFile& f) {
  Bytes b(static_cast<size_t>(f.GetLength()));
  f.SeekToBegin();
  // An empty vector may give a null data pointer, so a file of length zero isn't read at all.
  if (!b.empty()) {
    EXPECT_EQ(f.Read(b.data(), static_cast<UINT>(b.size())), b.size());
  }
  return b;
}

// The stream-buffer iterators take raw bytes without skipping white space. A file that cannot be
// opened gives an empty vector, not an error.
Bytes FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The ofstream is a temporary, so it is flushed and closed at the
// end of the statement and the bytes can be read back at once.
void WriteBytes(const fs::path& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Empty data still creates the stream, with length zero. The explicit Close matters: Commit throws
// while a stream of the storage is open.
void WriteStream(CWriteStorage& s, const char* name, const Bytes& data) {
  std::unique_ptr<CStorageStream> stream = s.CreateStream(name);
  if (!data.empty()) stream->Write(data.data(), static_cast<UINT>(data.size()));
  stream->Close();
}

// Everything a storage holds, for comparing two of them: "path" -> class id
// for storages, "path" -> bytes for streams.
struct Tree {
  // Keyed by path, with the starting storage under the empty string; ids are held as text, which
  // makes a mismatch readable in the test output.
  std::map<std::string, CString> classes;
  std::map<std::string, Bytes> streams;
  // Compares both maps member by member. Paths compare with case here, unlike the name lookup in
  // the storages.
  bool operator==(const Tree&) const = default;
};

// Recurses depth first, adding "/" and the entry name at each level, so from an empty path the
// sample gives "/Embedding 1" and then "/Embedding 1/Inner/Deep". Exceptions from opening or
// reading pass through to the caller, which ReadEverything relies on.
void Collect(const CReadStorage& s, const std::string& path, Tree& t) {
  t.classes[path] = s.GetClassId().ToString();
  for (const CStorageEntry& e : s.GetEntries()) {
    const std::string child = path + "/" + e.name.str();
    if (e.isStorage) {
      Collect(*s.OpenStorage(e.name), child, t);
    } else {
      std::unique_ptr<CStorageStream> stream = s.OpenStream(e.name);
      // The length in the directory entry and that of the opened stream must agree. This also
      // holds for damaged files that can still be opened, since a mismatch fails the test there
      // too.
      EXPECT_EQ(stream->GetLength(), e.size) << child;
      t.streams[child] = ReadAll(*stream);
    }
  }
}

class Storage : public ::testing::Test {
 protected:
  // Clears the folder at the start and leaves it in place afterwards, so the files of the last run
  // can be looked at. Without the removal, leftovers would upset the tests that compare
  // FolderFiles with an exact list.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = fs::path(VL_TEST_OUT_DIR) / "storage" / info->name();
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }

  // A design-like file: class id, a large contents stream (big blocks), a
  // small stream (small blocks), and an embedded item with a nested storage.
  void WriteSample(const fs::path& p) {
    // The format puts streams under 4096 bytes into small blocks, so 100000 and 5000 bytes go to
    // big blocks while 100, 20 and 7 bytes go to small ones. The two sub-storages are still open
    // when the root commits; their streams are closed by then.
    std::unique_ptr<CWriteStorage> root = CWriteStorage::Create(p.c_str());
    root->SetClassId(kDesignClass);
    WriteStream(*root, VL_CONTENTS_STREAM, Pattern(100000, 1));
    WriteStream(*root, "Small", Pattern(100, 2));
    std::unique_ptr<CWriteStorage> item = root->CreateStorage(VlEmbeddingStorageName(1));
    item->SetClassId(kItemClass);
    WriteStream(*item, "\001Ole", Pattern(20, 3));
    WriteStream(*item, "CONTENTS", Pattern(5000, 4));
    WriteStream(*item, "Empty", {});
    std::unique_ptr<CWriteStorage> inner = item->CreateStorage("Inner");
    inner->SetClassId(kInnerClass);
    WriteStream(*inner, "Deep", Pattern(7, 5));
    root->Commit();
  }

  // Sorted because directory iteration has no defined order. Subfolders are listed by name as
  // well, but not entered.
  std::vector<std::string> FolderFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path m_dir;
};

TEST_F(Storage, WrittenFileReadsBackWithClassIdsAndStreams) {
  const fs::path p = m_dir / "design.QSSCH";
  WriteSample(p);
  EXPECT_TRUE(IsCompoundFile(p.c_str()));
  VlClsid id;
  ASSERT_TRUE(VlGetCompoundFileClassId(p.c_str(), id));
  EXPECT_EQ(id, kDesignClass);

  std::unique_ptr<CReadStorage> root = CReadStorage::Open(p.c_str());
  EXPECT_EQ(root->GetClassId(), kDesignClass);
  EXPECT_TRUE(root->HasStream("Contents"));
  EXPECT_TRUE(root->HasStream("contents"));  // names compare without case
  // Streams and storages are told apart: a name that exists as the other kind counts as absent.
  EXPECT_FALSE(root->HasStream("Embedding 1"));
  EXPECT_TRUE(root->HasStorage("Embedding 1"));
  EXPECT_FALSE(root->HasStorage("Missing"));

  Tree t;
  Collect(*root, "", t);
  const Tree expected{{{"", kDesignClass.ToString()},
                       {"/Embedding 1", kItemClass.ToString()},
                       {"/Embedding 1/Inner", kInnerClass.ToString()}},
                      {{"/Contents", Pattern(100000, 1)},
                       {"/Small", Pattern(100, 2)},
                       {"/Embedding 1/\001Ole", Pattern(20, 3)},
                       {"/Embedding 1/CONTENTS", Pattern(5000, 4)},
                       {"/Embedding 1/Empty", {}},
                       {"/Embedding 1/Inner/Deep", Pattern(7, 5)}}};
  EXPECT_EQ(t.classes, expected.classes);
  // Has to come before the loop, because operator[] adds an entry for a missing name. A missing
  // "/Embedding 1/Empty" would then equal its empty expectation, and this count is what catches
  // it.
  EXPECT_EQ(t.streams.size(), expected.streams.size());
  for (const auto& [name, bytes] : expected.streams) EXPECT_EQ(t.streams[name], bytes) << name;
  // After the commit the target stands alone in the folder, so the temporary file used for writing
  // is gone.
  EXPECT_EQ(FolderFiles(), std::vector<std::string>{"design.QSSCH"});
}

TEST_F(Storage, SubStorageIsCopiedVerbatim) {
  const fs::path a = m_dir / "a.QSSCH", b = m_dir / "b.QSSCH";
  WriteSample(a);
  std::unique_ptr<CReadStorage> source = CReadStorage::Open(a.c_str());
  {
    std::unique_ptr<CWriteStorage> root = CWriteStorage::Create(b.c_str());
    root->SetClassId(kDesignClass);
    WriteStream(*root, "Contents", Pattern(10, 9));
    // The copy goes under a different name into a file with other contents, which shows that the
    // result depends on the source storage alone.
    root->CopyStorage(*source->OpenStorage("Embedding 1"), "Embedding 7");
    root->Commit();
  }
  Tree from, to;
  // Both walks start at the sub-storage with an empty path, so the differing names "Embedding 1"
  // and "Embedding 7" don't enter the comparison.
  Collect(*source->OpenStorage("Embedding 1"), "", from);
  Collect(*CReadStorage::Open(b.c_str())->OpenStorage("Embedding 7"), "", to);
  EXPECT_EQ(to, from);
  EXPECT_EQ(to.classes[""], kItemClass.ToString());
  // The four are "\001Ole", "CONTENTS", "Empty" and "Inner/Deep". The count guards against two
  // trees that are equal because both are empty.
  EXPECT_EQ(to.streams.size(), 4u);
}

// One id in three forms: the fields, the 16 stored bytes and the registry text.
struct ClsidCase {
  VlClsid id;
  BYTE bytes[16];
  const char* text;
};

// The first three fields are stored with their low byte first, the last eight bytes in order:
// 0x01234567 becomes 67 45 23 01 and 0x89AB becomes AB 89. The text shows the fields with the high
// digits first, so its digits differ in order from the stored bytes.
const ClsidCase kClsidCases[] = {
    {{0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}},
     {0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD,
      0xEF},
     "{01234567-89AB-CDEF-0123-456789ABCDEF}"},
    {{0x00020906, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}},
     {0x06, 0x09, 0x02, 0x00, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46},
     "{00020906-0000-0000-C000-000000000046}"},
    {{}, {}, "{00000000-0000-0000-0000-000000000000}"},
};

TEST(Clsid, ByteLayoutAndRegistryForm) {
  for (const ClsidCase& c : kClsidCases) {
    BYTE bytes[16];
    c.id.ToBytes(bytes);
    EXPECT_EQ(std::memcmp(bytes, c.bytes, 16), 0) << c.text;
    EXPECT_EQ(VlClsid::FromBytes(c.bytes), c.id) << c.text;
    EXPECT_EQ(c.id.ToString(), c.text);
    // Starts with a value that matches none of the cases, so a parse that returns true without
    // writing its result is noticed, also for the null id.
    VlClsid parsed{1, 2, 3, {4}};
    ASSERT_TRUE(VlClsid::FromString(c.text, parsed)) << c.text;
    EXPECT_EQ(parsed, c.id);
    CString lower(c.text);
    lower.MakeLower();
    // The braced text has 38 characters; Mid(1, 36) drops the two braces. Braces are thus optional
    // as a pair, and the case of the digits doesn't matter.
    ASSERT_TRUE(VlClsid::FromString(lower.Mid(1, 36), parsed)) << "no braces, lower case";
    EXPECT_EQ(parsed, c.id);
  }
  EXPECT_TRUE(VlClsid().IsNull());
  EXPECT_FALSE(kItemClass.IsNull());
}

TEST(Clsid, MalformedTextsAreRefused) {
  // In order: no text, empty text, a closing and then an opening brace missing, a digit out of
  // range, a wrong separator, misplaced dashes, and a character after the closing brace.
  const char* bad[] = {nullptr,
                       "",
                       "{01234567-89AB-CDEF-0123-456789ABCDEF",
                       "01234567-89AB-CDEF-0123-456789ABCDEF}",
                       "{01234567-89AB-CDEF-0123-456789ABCDEG}",
                       "{01234567+89AB-CDEF-0123-456789ABCDEF}",
                       "{0123456789AB-CDEF-0123-456789ABCDEF--}",
                       "{01234567-89AB-CDEF-0123-456789ABCDEF}x"};
  for (const char* text : bad) {
    VlClsid id = kItemClass;
    EXPECT_FALSE(VlClsid::FromString(text, id)) << (text ? text : "(null)");
    // A refused text must leave the output argument as it was.
    EXPECT_EQ(id, kItemClass);
  }
}

TEST_F(Storage, RootClassIdIsStoredInWindowsLayout) {
  const fs::path p = m_dir / "layout.QSSCH";
  WriteSample(p);
  const Bytes file = FileBytes(p);
  ASSERT_GE(file.size(), 1024u);
  // Header: sector shift at 0x1E, first directory sector at 0x30; the root
  // entry leads the directory and carries its class id at offset 0x50.
  const unsigned shift = file[0x1E] | (file[0x1F] << 8);
  // The top byte is widened to DWORD before the shift, as shifting it by 24 as an int could reach
  // the sign bit.
  const DWORD dirSector =
      file[0x30] | (file[0x31] << 8) | (file[0x32] << 16) | (DWORD{file[0x33]} << 24);
  // Sector numbers start after the header, which takes the place of one sector. With a shift of 9,
  // directory sector 2 begins at (2 + 1) * 512 = 1536.
  const size_t root = (size_t{dirSector} + 1) << shift;
  // The id ends at 0x50 + 16 = 0x60, so this bound has to hold before the bytes below are read.
  ASSERT_LT(root + 0x60, file.size());
  BYTE expected[16];
  kDesignClass.ToBytes(expected);
  EXPECT_EQ(std::memcmp(&file[root + 0x50], expected, 16), 0);
  EXPECT_EQ(file[root], 'R');  // "Root Entry" in UTF-16
}

TEST_F(Storage, StreamsBehaveAsFiles) {
  const fs::path p = m_dir / "file.QSSCH";
  {
    std::unique_ptr<CWriteStorage> root = CWriteStorage::Create(p.c_str());
    std::unique_ptr<CStorageStream> s = root->CreateStream("Contents");
    EXPECT_TRUE(s->IsForWriting());
    // The contents go from "abcdef" to "abXYef" by overwriting at 2, to "abXYefgh" by appending,
    // and to "abXYefg" when the length is cut to 7.
    s->Write("abcdef", 6);
    s->Seek(2, CFile::begin);
    s->Write("XY", 2);
    s->SeekToEnd();
    s->Write("gh", 2);
    s->SetLength(7);
    s->Close();
    s->Close();  // a second close does nothing
    root->Commit();
  }
  std::unique_ptr<CReadStorage> root = CReadStorage::Open(p.c_str());
  std::unique_ptr<CStorageStream> s = root->OpenStream("Contents");
  EXPECT_FALSE(s->IsForWriting());
  EXPECT_EQ(s->GetLength(), 7u);
  // Zeroed and one byte longer than the stream, so the six bytes read from position 1 end in a
  // terminator and can be compared as a string. Asking for 8 gives 6: a read past the end is
  // shortened, not refused.
  char buf[8] = {};
  s->Seek(1, CFile::begin);
  EXPECT_EQ(s->Read(buf, 8), 6u);
  EXPECT_STREQ(buf, "bXYefg");
  EXPECT_EQ(s->GetFilePath(), CString(p.c_str()) + "/Contents");
  // A stream opened from a CReadStorage refuses both changes to its contents and changes to its
  // length.
  EXPECT_THROW(s->Write("z", 1), CFileException);
  EXPECT_THROW(s->SetLength(0), CFileException);
}

TEST_F(Storage, AnArchiveRunsOverTheContentsStream) {
  const fs::path p = m_dir / "archive.QSSCH";
  {
    std::unique_ptr<CWriteStorage> root = CWriteStorage::Create(p.c_str());
    std::unique_ptr<CStorageStream> s = root->CreateStream(VL_CONTENTS_STREAM);
    CArchive ar(s.get(), CArchive::store);
    ar << DWORD{560} << CString("5") << CString("33");
    // The order is archive, stream, storage: the archive hands its buffered bytes to the stream,
    // which must be closed before Commit accepts the file.
    ar.Close();
    s->Close();
    root->Commit();
  }
  // The storage is a temporary that is gone after this statement, so the stream has to stay
  // readable without it.
  std::unique_ptr<CStorageStream> s = CReadStorage::Open(p.c_str())->OpenStream("Contents");
  CArchive ar(s.get(), CArchive::load);
  DWORD schema = 0;
  CString major, minor;
  ar >> schema >> major >> minor;
  EXPECT_EQ(schema, 560u);
  EXPECT_EQ(major, "5");
  EXPECT_EQ(minor, "33");
  // Four bytes for the DWORD, then one length byte plus the characters for each string: 1 + 1 for
  // "5" and 1 + 2 for "33", nine in total.
  EXPECT_EQ(s->GetLength(), 4u + 2u + 3u);
}

TEST_F(Storage, MissingPartsAndWrongKinds) {
  const fs::path p = m_dir / "parts.QSSCH";
  WriteSample(p);
  std::unique_ptr<CReadStorage> root = CReadStorage::Open(p.c_str());
  try {
    root->OpenStream("Nothing");
    FAIL() << "no exception";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    // The message must name the missing part, not just give the cause.
    EXPECT_NE(e.GetMessage().Find("Nothing"), -1) << e.GetMessage().GetString();
  }
  // Asking for an existing name as the wrong kind throws just as a missing name does.
  EXPECT_THROW(root->OpenStream("Embedding 1"), CFileException);
  EXPECT_THROW(root->OpenStorage("Contents"), CFileException);
  EXPECT_THROW(root->OpenStorage("Nothing"), CFileException);
  try {
    CReadStorage::Open((m_dir / "absent.QSSCH").c_str());
    FAIL() << "no exception";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  }
  // A folder exists but is no file, so opening it must throw as well.
  EXPECT_THROW(CReadStorage::Open(m_dir.c_str()), CFileException);
}

TEST_F(Storage, BadNamesAreRefused) {
  std::unique_ptr<CWriteStorage> root = CWriteStorage::Create((m_dir / "n.QSSCH").c_str());
  // Must exist before the loop, since "contents" is refused for clashing with it; names that
  // differ in case alone count as duplicates.
  WriteStream(*root, "Contents", {1});
  // Besides the clash, these are the empty name, the four characters that a name may not contain,
  // and a name of 32 characters, one over the limit.
  const char* bad[] = {
      "", "contents", "a/b", "a\\b", "a:b", "a!b", "12345678901234567890123456789012"};
  for (const char* name : bad) {
    EXPECT_THROW(root->CreateStream(name), CFileException) << name;
    EXPECT_THROW(root->CreateStorage(name), CFileException) << name;
  }
  // A refused name doesn't end the write: the same root still takes a stream and commits. A
  // refused Commit does end it, as FailedWriteLeavesTheOldFileAndNoTemporary checks.
  WriteStream(*root, "1234567890123456789012345678901", {2});  // 31 characters are fine
  root->Commit();
}

TEST_F(Storage, FailedWriteLeavesTheOldFileAndNoTemporary) {
  const fs::path p = m_dir / "design.QSSCH";
  WriteBytes(p, {'o', 'l', 'd'});

  // An exception half-way through writing.
  try {
    std::unique_ptr<CWriteStorage> root = CWriteStorage::Create(p.c_str());
    WriteStream(*root, "Contents", Pattern(50000, 7));
    EXPECT_EQ(FolderFiles().size(), 2u);  // the temporary file beside the target
    // Unwinding destroys the root without a commit. That alone has to remove the temporary file
    // and leave the target untouched.
    throw CUserException();
  } catch (const CUserException&) {
  }
  EXPECT_EQ(FileBytes(p), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(FolderFiles(), std::vector<std::string>{"design.QSSCH"});

  // Committing with a stream still open is refused.
  {
    std::unique_ptr<CWriteStorage> root = CWriteStorage::Create(p.c_str());
    // Declared after the root and therefore destroyed before it, so the stream goes first even
    // though it was not closed.
    std::unique_ptr<CStorageStream> open = root->CreateStream("Contents");
    open->Write("x", 1);
    EXPECT_THROW(root->Commit(), CFileException);
    EXPECT_THROW(root->CreateStream("More"), CFileException);  // the write is over
  }
  EXPECT_EQ(FileBytes(p), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(FolderFiles(), std::vector<std::string>{"design.QSSCH"});

  // The final rename fails: the target turned into a folder meanwhile.
  {
    std::unique_ptr<CWriteStorage> root = CWriteStorage::Create(p.c_str());
    WriteStream(*root, "Contents", {1, 2, 3});
    fs::remove(p);
    // A file cannot be renamed over a folder, so Commit gets through the writing and fails at the
    // last step. The file inside shows afterwards that the folder was left alone.
    fs::create_directory(p);
    WriteBytes(p / "keep", {'k'});
    EXPECT_THROW(root->Commit(), CFileException);
  }
  EXPECT_EQ(FileBytes(p / "keep"), Bytes{'k'});
  // The one entry is now the folder itself, so the temporary file is removed after a failed rename
  // too.
  EXPECT_EQ(FolderFiles(), std::vector<std::string>{"design.QSSCH"});
  EXPECT_THROW(CWriteStorage::Create(p.c_str()), CFileException);  // a folder is no target

  // No folder to write in.
  EXPECT_THROW(CWriteStorage::Create((m_dir / "none" / "x.QSSCH").c_str()), CFileException);
  // Create doesn't make missing parent folders.
  EXPECT_FALSE(fs::exists(m_dir / "none"));
}

TEST_F(Storage, SuccessfulWriteReplacesTheOldFile) {
  const fs::path p = m_dir / "design.QSSCH";
  WriteBytes(p, {'o', 'l', 'd'});
  // Mode 0640 is set on the old file so that the check below can tell whether the replacement
  // takes over the permissions of the file it replaces.
  fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  WriteSample(p);
  EXPECT_TRUE(IsCompoundFile(p.c_str()));
  EXPECT_EQ(fs::status(p).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(FolderFiles(), std::vector<std::string>{"design.QSSCH"});
}

// Opens and reads every part; true when that went through, false when a
// framework exception reported damage. Anything else fails the test.
bool ReadEverything(const std::function<std::unique_ptr<CReadStorage>()>& open) {
  try {
    // Opening happens inside the try, which is why the caller passes a function and not an open
    // storage: damage may show at the opening or later, while Collect reads. An exception of
    // another type leaves this function and fails the test.
    std::unique_ptr<CReadStorage> root = open();
    Tree t;
    Collect(*root, "", t);
    return true;
  } catch (const CFileException& e) {
    EXPECT_FALSE(e.GetMessage().IsEmpty());
  } catch (const CArchiveException& e) {
    EXPECT_FALSE(e.GetMessage().IsEmpty());
  }
  return false;
}

TEST_F(Storage, DamagedFilesGiveErrorsNotCrashes) {
  const fs::path good = m_dir / "good.QSSCH";
  WriteSample(good);
  const Bytes sample = FileBytes(good);
  Bytes signatureOnly(sample.begin(), sample.begin() + 8);
  Bytes garbageAfterHeader = sample;
  // Leaves the 512-byte header intact, so the reader gets as far as following it into the rest.
  // XOR with a nonzero value changes each byte it touches.
  for (size_t i = 512; i < garbageAfterHeader.size(); ++i) garbageAfterHeader[i] ^= 0xA5;

  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"random", Pattern(4096, 11)},
      {"signature_only", signatureOnly},
      {"header_only", Bytes(sample.begin(), sample.begin() + 512)},
      {"truncated_1536", Bytes(sample.begin(), sample.begin() + 1536)},
      {"truncated_half", Bytes(sample.begin(), sample.begin() + sample.size() / 2)},
      {"garbage_after_header", garbageAfterHeader},
  };
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    const fs::path p = m_dir / c.name;
    WriteBytes(p, c.bytes);
    // Each damaged image is tried from disk and from memory, and both ways must report the damage.
    EXPECT_FALSE(ReadEverything([&] { return CReadStorage::Open(p.c_str()); })) << c.name;
    EXPECT_FALSE(ReadEverything([&] {
      return CReadStorage::OpenMemory(c.bytes.data(), c.bytes.size(), c.name);
    })) << c.name;
    VlClsid id;
    // The check goes by the signature and not by the state of the file: the eight signature bytes
    // alone already count as a compound file. The size test comes first, so the empty case doesn't
    // index into an empty vector.
    EXPECT_EQ(IsCompoundFile(p.c_str()), c.bytes.size() >= 8 && c.bytes[0] == 0xD0) << c.name;
    (void)VlGetCompoundFileClassId(p.c_str(), id);
  }
  // Damage is reported through exceptions only; the library's own warnings
  // stay off the console.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The undamaged sample reads through in both ways, which shows that the failures above come from
  // the damage and not from the reading code.
  EXPECT_TRUE(ReadEverything([&] { return CReadStorage::Open(good.c_str()); }));
  EXPECT_TRUE(
      ReadEverything([&] { return CReadStorage::OpenMemory(sample.data(), sample.size()); }));
  EXPECT_FALSE(IsCompoundFile((m_dir / "absent").c_str()));
}

TEST_F(Storage, EveryCorruptedByteOfASmallFileIsHandled) {
  // A small file keeps its streams in small blocks, so single-byte damage
  // reaches the header, the block tables, the directory and the data.
  const fs::path good = m_dir / "small.QSSCH";
  {
    std::unique_ptr<CWriteStorage> root = CWriteStorage::Create(good.c_str());
    root->SetClassId(kDesignClass);
    WriteStream(*root, "Contents", Pattern(300, 1));
    std::unique_ptr<CWriteStorage> item = root->CreateStorage("Embedding 1");
    WriteStream(*item, "\001Ole", Pattern(70, 2));
    root->Commit();
  }
  const Bytes sample = FileBytes(good);
  int failures = 0;
  testing::internal::CaptureStderr();
  for (size_t i = 0; i < sample.size(); ++i) {
    for (BYTE v : {BYTE{0x00}, BYTE{0xFF}}) {
      // Writing the value already present would damage nothing, so that round is skipped.
      if (sample[i] == v) continue;
      Bytes damaged = sample;
      damaged[i] = v;
      // Either result is accepted, because a changed byte inside stream data or unused space goes
      // unnoticed. What must not happen is a crash, a foreign exception or a length that disagrees
      // with the directory.
      if (!ReadEverything([&] { return CReadStorage::OpenMemory(damaged.data(), damaged.size()); }))
        ++failures;
    }
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // At least some of the changes must be detected; otherwise the loop would prove nothing.
  EXPECT_GT(failures, 0);
}

// Large streams arrive while they are read: bytes, length, position and
// the end look as for a stream read whole, read in pieces of every size,
// from a file or from memory, with the storage gone before the stream.
TEST_F(Storage, AStreamReadsTheSameWhetherItArrivesOrComesWhole) {
  // Taken from the class, so the cases stay at the boundary if the constant changes. The boundary
  // itself is included: a stream of exactly this length arrives, one byte less comes whole.
  const size_t threshold = static_cast<size_t>(CStorageStream::kArrivingBytes);
  struct Case {
    const char* name;
    size_t size;
    bool arrives;
  };
  const Case cases[] = {
      {"just_below", threshold - 1, false},
      {"at_threshold", threshold, true},
      {"three_megabytes", 3 * threshold + 12345, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = m_dir / c.name;
    const Bytes data = Pattern(c.size, 7);
    {
      std::unique_ptr<CWriteStorage> root = CWriteStorage::Create(p.c_str());
      WriteStream(*root, "Contents", data);
      WriteStream(*root, "Small", Pattern(100, 2));
      root->Commit();
    }
    const Bytes file = FileBytes(p);
    std::unique_ptr<CReadStorage> fromMemory = CReadStorage::OpenMemory(file.data(), file.size());
    std::unique_ptr<CStorageStream> streams[] = {
        CReadStorage::Open(p.c_str())->OpenStream("Contents"),
        fromMemory->OpenStream("Contents"),
    };
    // The storage answers while a stream of it arrives.
    EXPECT_TRUE(fromMemory->HasStream("Small"));
    // Drops the storage before its stream is read; the first stream's storage was a temporary and
    // is gone already. The file bytes remain, as the vector lives to the end of the loop body.
    fromMemory.reset();
    for (auto& s : streams) {
      EXPECT_EQ(s->IsArriving(), c.arrives);
      EXPECT_EQ(s->GetLength(), c.size);
      Bytes read;
      Bytes piece(70001);
      // Asks for 1, 4, 13, 40 bytes and so on, capped at the buffer size of 70001, so that reads
      // begin and end at uneven places in the data.
      for (UINT want = 1;; want = want * 3 + 1) {
        const UINT n = s->Read(piece.data(), std::min<UINT>(want, 70001));
        if (n == 0) break;
        read.insert(read.end(), piece.begin(), piece.begin() + n);
      }
      EXPECT_EQ(s->GetPosition(), c.size);
      EXPECT_TRUE(read == data);
      // The archive reads in place: a value straddling no boundary it knows.
      s->Seek(static_cast<LONGLONG>(c.size) - 4, CFile::begin);
      CArchive ar(s.get(), CArchive::load);
      DWORD last = 0;
      ar >> last;
      EXPECT_EQ(last, CArchive::FromLE<DWORD>(data.data() + c.size - 4));
      EXPECT_EQ(ar.BytesRemaining(), 0u);
      // Must go through without an exception for a fully read stream, whether it arrived in pieces
      // or came whole.
      s->EndArrival();
    }
  }
}

// A stream whose block chain ends early fails where its bytes end, with
// the error a shorter stream gives when it is opened; every byte before
// the cut reads as written. Closed before it arrived, a stream stops its
// reading.
TEST_F(Storage, AStreamThatBreaksOffFailsWhereItsBytesEnd) {
  // The stream arrives in pieces of at most this size: a broken one fails
  // at the start of the piece that holds the cut.
  constexpr size_t kArrivalPiece = 64 * 1024;
  // Twice the threshold, so the stream arrives in pieces and its opening can succeed although the
  // chain is cut further on.
  const size_t size = 2 * static_cast<size_t>(CStorageStream::kArrivingBytes) + 300;
  const size_t blocks = chain_cut::BlocksOf(size);
  const Bytes data = Pattern(size, 9);
  const fs::path whole = m_dir / "whole.QSSCH";
  {
    std::unique_ptr<CWriteStorage> root = CWriteStorage::Create(whole.c_str());
    WriteStream(*root, "Contents", data);
    root->Commit();
  }
  for (const chain_cut::Cut& c : chain_cut::Cuts(blocks)) {
    SCOPED_TRACE(c.name);
    // Loaded afresh for each cut, because KeepBlocks changes the bytes it is given.
    Bytes file = FileBytes(whole);
    ASSERT_TRUE(chain_cut::KeepBlocks(file, "Contents", c.keptBlocks));
    const fs::path p = m_dir / c.name;
    WriteBytes(p, file);
    const CString expected =
        "The stream \"" + CString(p.c_str()) + "/Contents\" cannot be read completely, the file is damaged.";
    std::unique_ptr<CReadStorage> root = CReadStorage::Open(p.c_str());
    std::unique_ptr<CStorageStream> s = root->OpenStream("Contents");
    ASSERT_TRUE(s->IsArriving());
    // Every byte read before the failure is the stream's own, and the
    // failure comes at the cut, not at the opening.
    const size_t good = 512 * c.keptBlocks;
    Bytes read;
    Bytes piece(4096);
    try {
      for (;;) {
        const UINT n = s->Read(piece.data(), static_cast<UINT>(piece.size()));
        // The loop has no regular way out: a zero would mean that the broken stream passed for
        // complete, so it ends the test. The expected exit is the exception.
        ASSERT_NE(n, 0u) << "read to the end";
        read.insert(read.end(), piece.begin(), piece.begin() + n);
      }
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::genericException);
      EXPECT_STREQ(e.GetMessage().GetString(),
                   CArchiveException(CArchiveException::genericException, expected).GetMessage().GetString());
    }
    EXPECT_LE(read.size(), good);
    // The piece holding the cut is lost as a whole, so up to 64 KiB of intact bytes may be
    // missing. With 102400 good bytes the second piece, from 65536 on, fails; 65536 bytes were
    // read, and 65536 + 65536 is at least 102400.
    EXPECT_GE(read.size() + kArrivalPiece, good);
    EXPECT_TRUE(std::equal(read.begin(), read.end(), data.begin()));
    // The length remains the one recorded for the stream and doesn't shrink to what was received.
    EXPECT_EQ(s->GetLength(), size);
    EXPECT_TRUE(s->FailedToArrive());
    // The failure is remembered: ending the arrival throws again after a read has already reported
    // it.
    EXPECT_THROW(s->EndArrival(), CArchiveException);
    // The storage goes on after its stream broke off.
    EXPECT_TRUE(root->HasStream("Contents"));
  }
  // Below the threshold the same cut fails the opening, with the same error.
  {
    const fs::path p = m_dir / "short.QSSCH";
    {
      std::unique_ptr<CWriteStorage> root = CWriteStorage::Create(p.c_str());
      // A quarter of the size is about half the threshold, so this stream comes whole. Keeping an
      // eighth of the long stream's blocks cuts it at roughly its middle.
      WriteStream(*root, "Contents", Pattern(size / 4, 3));
      root->Commit();
    }
    Bytes file = FileBytes(p);
    ASSERT_TRUE(chain_cut::KeepBlocks(file, "Contents", blocks / 8));
    WriteBytes(p, file);
    try {
      CReadStorage::Open(p.c_str())->OpenStream("Contents");
      FAIL() << "no exception";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::genericException);
      EXPECT_NE(e.GetMessage().Find("/Contents\" cannot be read completely, the file is damaged."), -1)
          << e.GetMessage().GetString();
    }
  }
  // Closed early, at the start and half way.
  for (size_t at : {size_t{0}, size / 2}) {
    std::unique_ptr<CStorageStream> s = CReadStorage::Open(whole.c_str())->OpenStream("Contents");
    // Half way, the read has to deliver the byte at that position although nothing before it was
    // asked for. The stream is then destroyed with most of its data unread and without a call to
    // EndArrival, and that must end its reading without trouble.
    s->Seek(static_cast<LONGLONG>(at), CFile::begin);
    BYTE one = 0;
    EXPECT_EQ(s->Read(&one, 1), 1u);
    EXPECT_EQ(one, data[at]);
  }
}

}  // namespace

