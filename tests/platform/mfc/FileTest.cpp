/*
 * Exercises files on disk, files in memory, line-wise text files, directory searches and the path
 * helpers. Disk tests share a fixture that gives them a private directory and plain stream
 * helpers, so what the file class wrote is checked without going through that class. The memory
 * file tests follow position, length and the in-place window through sequences of steps in which
 * each step builds on the state the previous one left.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"

namespace fs = std::filesystem;

namespace {

class FileTest : public ::testing::Test {
 protected:
  // Process id and test name make the directory unique, so tests running in parallel do not
  // disturb one another. Leftovers under the same name are removed first.
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            ("vl_file_test_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  std::string PathOf(const char* name) const { return (m_dir / name).string(); }
  // The temporary stream is closed at the end of the statement, so the bytes are on disk before a
  // test opens the file.
  void WriteRaw(const char* name, const std::string& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  std::string ReadRaw(const char* name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path m_dir;
};

TEST_F(FileTest, OpenFlagsDecideCreationAndTruncation) {
  struct Case {
    const char* what;
    bool exists;
    UINT flags;
    bool opens;
    const char* after;  // file content after writing "XY" at the start
  };
  // Writing two bytes at the start tells the modes apart: a truncated file holds "XY", a kept one
  // "XYcdef".
  const Case cases[] = {
      {"create truncates", true, CFile::modeCreate | CFile::modeWrite, true, "XY"},
      {"create makes new", false, CFile::modeCreate | CFile::modeWrite, true, "XY"},
      {"no-truncate keeps", true, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite,
       true, "XYcdef"},
      {"no-truncate makes new", false,
       CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite, true, "XY"},
      {"write without create keeps", true, CFile::modeWrite, true, "XYcdef"},
      {"write without create needs the file", false, CFile::modeWrite, false, nullptr},
      {"read-write keeps", true, CFile::modeReadWrite, true, "XYcdef"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one file name, so the result of the previous case has to go first.
    fs::remove(PathOf("f.bin"));
    if (c.exists) WriteRaw("f.bin", "abcdef");
    CFile f;
    CFileException error;
    const BOOL opened = f.Open(PathOf("f.bin").c_str(), c.flags, &error);
    ASSERT_EQ(opened != FALSE, c.opens);
    if (!c.opens) {
      EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
      EXPECT_FALSE(f.IsOpen());
      continue;
    }
    f.Write("XY", 2);
    // Closing pushes buffered bytes out; the file is read through another stream right after.
    f.Close();
    EXPECT_EQ(ReadRaw("f.bin"), c.after);
  }
}

TEST_F(FileTest, ReadWriteSeekAndLength) {
  CFile f(PathOf("rw.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
  f.Write("hello world", 11);
  EXPECT_EQ(f.GetLength(), 11u);
  EXPECT_EQ(f.SeekToBegin(), 0u);
  char buf[16] = {};
  EXPECT_EQ(f.Read(buf, 5), 5u);
  EXPECT_STREQ(buf, "hello");
  // Writing right after reading on the same stream must land at the position.
  f.Write("_", 1);
  EXPECT_EQ(f.GetPosition(), 6u);
  // The underscore replaced the blank, so the length is still 11 and the text is now
  // "hello_world".
  EXPECT_EQ(f.SeekToEnd(), 11u);
  f.Write("!", 1);
  // The length is 12 after the "!", so three back from the end is 9 and the next read gives "ld!".
  EXPECT_EQ(f.Seek(-3, CFile::current), 9u);
  EXPECT_EQ(f.Read(buf, sizeof buf), 3u);  // short read at the end is no error
  EXPECT_EQ(std::string(buf, 3), "ld!");
  EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
  f.SetLength(4);
  EXPECT_EQ(f.GetLength(), 4u);
  // The file is still open here, so the content must be flushed before a second stream can see it.
  f.Flush();
  EXPECT_EQ(ReadRaw("rw.bin"), "hell");
  // A position before the start of the file is an error, not clamped to zero.
  EXPECT_THROW(f.Seek(-100, CFile::begin), CFileException);
  EXPECT_EQ(f.GetFileName(), CString("rw.bin"));
  EXPECT_EQ(f.GetFilePath(), CString(PathOf("rw.bin")));
  f.Close();
  EXPECT_FALSE(f.IsOpen());
  // Using a closed file throws, whereas closing it again does nothing.
  EXPECT_THROW(f.Read(buf, 1), CFileException);
  f.Close();  // closing twice is harmless
}

TEST_F(FileTest, ReadOnlyRefusesWritesAndMissingFileThrowsFromConstructor) {
  WriteRaw("ro.bin", "abc");
  CFile f(PathOf("ro.bin").c_str(), CFile::modeRead);
  EXPECT_THROW(f.Write("x", 1), CFileException);
  try {
    // Even the directory is missing here, and the cause is still fileNotFound. The constructor has
    // no return value, so it reports the failure by throwing.
    CFile missing(PathOf("none/x.bin").c_str(), CFile::modeRead);
    FAIL() << "opened a missing file";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_strFileName, CString(PathOf("none/x.bin")));
    EXPECT_NE(CString(e.what()).Find("x.bin"), -1);
  }
  CFile dir;
  CFileException error;
  // The directory exists, so the cause is accessDenied and not fileNotFound.
  EXPECT_FALSE(dir.Open(m_dir.string().c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::accessDenied);
}

TEST_F(FileTest, RenameAndRemove) {
  WriteRaw("a.txt", "1");
  CFile::Rename(PathOf("a.txt").c_str(), PathOf("b.txt").c_str());
  EXPECT_FALSE(VlFileExists(PathOf("a.txt").c_str()));
  EXPECT_TRUE(VlFileExists(PathOf("b.txt").c_str()));
  CFile::Remove(PathOf("b.txt").c_str());
  EXPECT_FALSE(VlFileExists(PathOf("b.txt").c_str()));
  // The file is gone by now, so both removing and renaming it must throw rather than pass quietly.
  EXPECT_THROW(CFile::Remove(PathOf("b.txt").c_str()), CFileException);
  EXPECT_THROW(CFile::Rename(PathOf("b.txt").c_str(), PathOf("c.txt").c_str()), CFileException);
}

TEST(MemFileTest, GrowsSeeksAndDetaches) {
  CMemFile f;
  f.Write("abcdef", 6);
  EXPECT_EQ(f.GetLength(), 6u);
  // Two before the end of 6 bytes is position 4, so a read of 8 delivers the last 2, and the next
  // one 0.
  EXPECT_EQ(f.Seek(-2, CFile::end), 4u);
  char buf[8] = {};
  EXPECT_EQ(f.Read(buf, 8), 2u);
  EXPECT_EQ(std::string(buf, 2), "ef");
  EXPECT_EQ(f.Read(buf, 8), 0u);
  // Past the end: the gap reads back as zeros.
  f.Seek(8, CFile::begin);
  f.Write("Z", 1);
  ASSERT_EQ(f.GetLength(), 9u);
  EXPECT_EQ(f.Data()[6], 0);
  EXPECT_EQ(f.Data()[8], 'Z');
  EXPECT_THROW(f.Seek(-1, CFile::begin), CFileException);
  // Ten before the end of 9 bytes would be -1.
  EXPECT_THROW(f.Seek(-10, CFile::end), CFileException);
  f.SetLength(3);
  // The position stood behind the new end and is pulled back to it.
  EXPECT_EQ(f.GetPosition(), 3u);
  // Detach hands out the bytes and leaves the file empty.
  const std::vector<BYTE> data = f.Detach();
  EXPECT_EQ(std::string(data.begin(), data.end()), "abc");
  EXPECT_EQ(f.GetLength(), 0u);

  const BYTE src[] = {1, 2, 3};
  CMemFile copy(src, 3);
  BYTE out[3] = {};
  // A file built from existing bytes starts at position 0, ready for reading.
  EXPECT_EQ(copy.Read(out, 3), 3u);
  EXPECT_EQ(out[2], 3);
}

// The in-place reads an archive takes (Take, Left, Unread) see every change
// of the length: a write past the end, a truncation, a detach.
TEST_F(FileTest, MemFileInPlaceReadsFollowTheLength) {
  CMemFile f;
  f.Write("abcd", 4);
  f.Seek(1, CFile::begin);
  EXPECT_EQ(f.Left(), 3u);
  const BYTE* at = f.Take(2);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(at), 2), "bc");
  // Take gives the full count or null, never a shorter run, so a caller need not check how much it
  // got.
  EXPECT_EQ(f.Take(2), nullptr) << "only one byte is left";
  EXPECT_EQ(f.GetPosition(), 3u) << "a refused take keeps the position";
  f.Seek(0, CFile::end);
  f.Write("ef", 2);
  f.Seek(4, CFile::begin);
  EXPECT_EQ(f.Left(), 2u);
  // The file now holds "abcde" and the position stays at 4, leaving one byte.
  f.SetLength(5);
  EXPECT_EQ(f.Left(), 1u);
  EXPECT_EQ(f.Take(2), nullptr);
  size_t left = 0;
  // Unread gives the address of the next byte and reports through its argument how many follow,
  // without moving the position.
  EXPECT_EQ(*f.Unread(left), 'e');
  EXPECT_EQ(left, 1u);
  (void)f.Detach();
  EXPECT_EQ(f.Left(), 0u);
  EXPECT_EQ(f.Take(1), nullptr);
  // This constructor is given a vector instead of a pointer and a count; reading starts at the
  // first byte here too.
  CMemFile taken(std::vector<BYTE>{1, 2, 3});
  EXPECT_EQ(taken.Left(), 3u);
  ASSERT_NE(taken.Take(3), nullptr);
  EXPECT_EQ(taken.Take(1), nullptr);
}

// An archive reads a memory file through its window: after every change
// the window must hold the bytes from the position to the end, and bytes
// taken through it must move the position.
TEST(MemFileTest, TheWindowFollowsThePositionAndTheBytes) {
  CMemFile f;
  // The reference is taken once and used after every step, so the file must update this same
  // window object rather than hand out a new one.
  const CMemFile::Window& window = f.InPlace();
  struct Step {
    const char* name;
    std::function<void()> act;
    ULONGLONG position;
    std::string rest;  // what the window holds
  };
  // The order matters. Writing "XYZ123" at position 1 turns "abcdef" into "aXYZ123"; cutting to 5
  // leaves "aXYZ1" with the position at 3, hence "Z1"; cutting to 2 pulls the position back from 9
  // to 2.
  const Step steps[] = {
      {"written", [&] { f.Write("abcdef", 6); }, 6, ""},
      {"sought to the start", [&] { f.SeekToBegin(); }, 0, "abcdef"},
      {"two taken in place", [&] { f.InPlace().at += 2; }, 2, "cdef"},
      {"one read", [&] { char c = 0; ASSERT_EQ(f.Read(&c, 1), 1u); EXPECT_EQ(c, 'c'); }, 3, "def"},
      {"sought back from there", [&] { f.Seek(-2, CFile::current); }, 1, "bcdef"},
      {"written over and past the end", [&] { f.Write("XYZ123", 6); }, 7, ""},
      {"sought into it", [&] { f.Seek(2, CFile::begin); }, 2, "YZ123"},
      {"one taken", [&] { ASSERT_NE(f.Take(1), nullptr); }, 3, "Z123"},
      {"cut short", [&] { f.SetLength(5); }, 3, "Z1"},
      {"sought past the end", [&] { f.Seek(9, CFile::begin); }, 9, ""},
      {"cut below the position", [&] { f.SetLength(2); }, 2, ""},
      {"sought to the start again", [&] { f.SeekToBegin(); }, 0, "aX"},
      {"detached", [&] { (void)f.Detach(); }, 0, ""},
      {"written again", [&] { f.Write("q", 1); }, 1, ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    // One step moves the window's pointer directly, so the position has to be derived from the
    // window and not kept as a separate count.
    EXPECT_EQ(f.GetPosition(), step.position);
    ASSERT_EQ(window.Size(), step.rest.size());
    // For an empty window the pointer has no bytes to show and is left alone.
    if (!step.rest.empty())
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(window.at), window.Size()), step.rest);
    // The position may lie behind the end, as with 9 in a file of 5. Both values are unsigned, so
    // subtracting without the comparison would wrap to a huge number.
    EXPECT_EQ(f.Left(), f.GetPosition() < f.GetLength() ? f.GetLength() - f.GetPosition() : 0u);
  }
}

TEST_F(FileTest, StdioLinesAcceptCrLfAndLf) {
  // The text mixes both line ends, has an empty line of either kind, and ends without a line
  // break; the last piece still counts as a line.
  WriteRaw("lines.txt", "one\r\ntwo\n\nthree\r\n\r\nlast");
  CStdioFile f(PathOf("lines.txt").c_str(), CFile::modeRead | CFile::typeText);
  std::vector<std::string> lines;
  CString line;
  while (f.ReadString(line)) lines.push_back(line.str());
  const std::vector<std::string> expected = {"one", "two", "", "three", "", "last"};
  EXPECT_EQ(lines, expected);
  // At the end the call fails and clears the string, so a caller does not process the last line
  // twice.
  EXPECT_FALSE(f.ReadString(line));
  EXPECT_TRUE(line.IsEmpty());
}

TEST_F(FileTest, StdioWriteStringWritesTextAsItIs) {
  {
    // The inner scope closes the file through its destructor before it is read back.
    CStdioFile f(PathOf("out.txt").c_str(), CFile::modeCreate | CFile::modeWrite);
    f.WriteString("a\r\n");
    f.WriteString("b");
    // A null string writes nothing and does not fail.
    f.WriteString(nullptr);
  }
  EXPECT_EQ(ReadRaw("out.txt"), "a\r\nb");
}

TEST_F(FileTest, FindFileListsMatchesInNameOrder) {
  // The names differ in case to show that matching and sorting ignore it. "a.qslibx" must stay out
  // because the pattern has to match the whole name.
  for (const char* name : {"b.qslib", "A.QSLIB", "C.qslib", "c.txt", "a.qslibx"})
    WriteRaw(name, "x");
  fs::create_directories(m_dir / "d.qslib");
  CFileFind find;
  ASSERT_TRUE(find.FindFile(PathOf("*.qslib").c_str()));
  std::vector<std::string> names;
  std::vector<bool> dirs;
  BOOL more = TRUE;
  while (more) {
    // The call loads an entry and tells whether another one follows. The FALSE that ends the loop
    // therefore still comes with a valid last entry, which the body must handle.
    more = find.FindNextFile();
    names.push_back(find.GetFileName().str());
    dirs.push_back(find.IsDirectory() != FALSE);
    EXPECT_EQ(find.GetFilePath(), VlPathJoin(m_dir.string().c_str(), find.GetFileName()));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A.QSLIB", "b.qslib", "C.qslib", "d.qslib"}));
  EXPECT_EQ(dirs, (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(find.GetFileTitle(), CString("d"));
  EXPECT_FALSE(find.FindNextFile());  // stays on the last one

  EXPECT_FALSE(find.FindFile(PathOf("*.none").c_str()));
  EXPECT_FALSE(find.FindFile(PathOf("missing/*").c_str()));
  // A failed search also drops the entry of the previous one.
  EXPECT_TRUE(find.GetFileName().IsEmpty());
  // The question mark stands for a single character.
  ASSERT_TRUE(find.FindFile(PathOf("c.?xt").c_str()));
  find.FindNextFile();
  EXPECT_EQ(find.GetFileName(), CString("c.txt"));
}

TEST(PathTest, Helpers) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
    const char* stem;
  };
  // Only the last dot counts, so "c.tar.gz" has the extension ".gz". A dot in a directory name or
  // at the start of a file name begins no extension, and a backslash separates like a slash.
  const Case cases[] = {
      {"/a/b/c.qssch", "/a/b", "c.qssch", ".qssch", "/a/b/c"},
      {"c.tar.gz", "", "c.tar.gz", ".gz", "c.tar"},
      {"/a.b/c", "/a.b", "c", "", "/a.b/c"},
      {"/a/.profile", "/a", ".profile", "", "/a/.profile"},
      {"/x", "/", "x", "", "/x"},
      {"dir\\f.QSLIB", "dir", "f.QSLIB", ".QSLIB", "dir\\f"},
      {"", "", "", "", ""},
      {"/a/b/", "/a/b", "", "", "/a/b/"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(VlPathDirectory(c.path), c.dir) << c.path;
    EXPECT_STREQ(VlPathFileName(c.path), c.name) << c.path;
    EXPECT_STREQ(VlPathExtension(c.path), c.ext) << c.path;
    EXPECT_STREQ(VlPathWithoutExtension(c.path), c.stem) << c.path;
  }
  EXPECT_STREQ(VlPathJoin("/a", "b"), "/a/b");
  EXPECT_STREQ(VlPathJoin("/a/", "b"), "/a/b");
  EXPECT_STREQ(VlPathJoin("", "b"), "b");
  EXPECT_STREQ(VlPathJoin("/a", ""), "/a");
  // An absolute second part replaces the first instead of being appended.
  EXPECT_STREQ(VlPathJoin("/a", "/abs"), "/abs");
  EXPECT_TRUE(VlDirectoryExists("/"));
  // The root exists but is a directory, so it does not count as a file.
  EXPECT_FALSE(VlFileExists("/"));
  EXPECT_FALSE(VlFileExists(nullptr));
}

}  // namespace
