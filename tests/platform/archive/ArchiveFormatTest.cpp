// The archive's byte layout: scalars, counts, strings and text lines,
// checked byte for byte and read back; buffering and file positions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "tests/platform/archive/StreamBytes.h"

namespace {

// Pins down the bytes a CArchive writes and what it makes of bytes it is given. Most tests hand a
// lambda to StoreBytes, which runs it on a storing archive and returns the bytes, then hand those
// bytes to LoadBytes with a lambda that reads them back. StreamBuilder lays out a stream by hand
// where the test needs one the archive would not write itself. Tables of cases are walked in a
// loop under SCOPED_TRACE, so a failure names its case. Tests of buffering, modes and disk files
// open an archive directly, because they depend on when its buffer reaches the file.
struct ScalarCase {
  const char* name;
  std::function<void(CArchive&)> write;
  Bytes expected;
  std::function<bool(CArchive&)> readBack;  // true when the value came back
};

template <typename T>
std::function<bool(CArchive&)> ReadsAs(T want) {
  // The value is captured by copy, since the returned function is run long after this call has
  // ended.
  return [want](CArchive& ar) {
    T got{};
    ar >> got;
    // Compares bits rather than values: with == a float -0 read back as +0 would pass.
    return std::memcmp(&got, &want, sizeof(T)) == 0;
  };
}

// Stores one value per stream, so a tag or padding around a scalar would show as extra bytes.
TEST(ArchiveFormat, ScalarsAreLittleEndianAndReadBack) {
  // The expected bytes are worked out by hand, not taken from the archive. For example, the
  // negative LONGLONG is 0xFEFDFCFBFAF9F8F8 in two's complement, so its lowest bytes F8 F8 come
  // first; 1.5f is 0x3FC00000 and ends in C0 3F.
  const ScalarCase cases[] = {
      {"BYTE", [](CArchive& ar) { ar << BYTE(0xAB); }, {0xAB}, ReadsAs(BYTE(0xAB))},
      {"char", [](CArchive& ar) { ar << char(-2); }, {0xFE}, ReadsAs(char(-2))},
      {"bool", [](CArchive& ar) { ar << true; }, {0x01}, ReadsAs(true)},
      {"WORD", [](CArchive& ar) { ar << WORD(0x1234); }, {0x34, 0x12}, ReadsAs(WORD(0x1234))},
      {"SHORT", [](CArchive& ar) { ar << SHORT(-2); }, {0xFE, 0xFF}, ReadsAs(SHORT(-2))},
      {"DWORD",
       [](CArchive& ar) { ar << DWORD(0x12345678); },
       {0x78, 0x56, 0x34, 0x12},
       ReadsAs(DWORD(0x12345678))},
      {"LONG min",
       [](CArchive& ar) { ar << std::numeric_limits<LONG>::min(); },
       {0x00, 0x00, 0x00, 0x80},
       ReadsAs(std::numeric_limits<LONG>::min())},
      {"LONGLONG",
       [](CArchive& ar) { ar << LONGLONG(-0x0102030405060708LL); },
       {0xF8, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE},
       ReadsAs(LONGLONG(-0x0102030405060708LL))},
      {"ULONGLONG max", [](CArchive& ar) { ar << std::numeric_limits<ULONGLONG>::max(); },
       Bytes(8, 0xFF), ReadsAs(std::numeric_limits<ULONGLONG>::max())},
      {"float 1.5", [](CArchive& ar) { ar << 1.5f; }, {0x00, 0x00, 0xC0, 0x3F}, ReadsAs(1.5f)},
      {"float -0", [](CArchive& ar) { ar << -0.0f; }, {0x00, 0x00, 0x00, 0x80}, ReadsAs(-0.0f)},
      {"double -2.25",
       [](CArchive& ar) { ar << -2.25; },
       {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xC0},
       ReadsAs(-2.25)},
      {"double inf",
       [](CArchive& ar) { ar << std::numeric_limits<double>::infinity(); },
       {0, 0, 0, 0, 0, 0, 0xF0, 0x7F},
       ReadsAs(std::numeric_limits<double>::infinity())},
      {"POINT",
       [](CArchive& ar) {
         // x comes before y, four bytes each; -1 fills the first four with FF.
         ar << POINT{-1, 2};
       },
       {0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0},
       [](CArchive& ar) {
         POINT p{};
         ar >> p;
         return p.x == -1 && p.y == 2;
       }},
      {"SIZE",
       [](CArchive& ar) {
         // 0x100 puts its 01 in the second byte of cy, which shows the byte order as well as the
         // field order.
         ar << SIZE{3, 0x100};
       },
       {0x03, 0, 0, 0, 0x00, 0x01, 0, 0},
       [](CArchive& ar) {
         SIZE s{};
         ar >> s;
         return s.cx == 3 && s.cy == 0x100;
       }},
      {"RECT",
       [](CArchive& ar) {
         // Four different values, so two sides swapped on the way out or in cannot go unnoticed.
         ar << RECT{1, 2, 3, 4};
       },
       {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0},
       [](CArchive& ar) {
         RECT r{};
         ar >> r;
         return r.left == 1 && r.top == 2 && r.right == 3 && r.bottom == 4;
       }},
  };
  for (const ScalarCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = StoreBytes(c.write);
    // Compared as hex text so that a mismatch prints both byte strings.
    EXPECT_EQ(Hex(bytes), Hex(c.expected));
    LoadBytes(bytes, [&](CArchive& ar) {
      EXPECT_TRUE(c.readBack(ar));
      // Reading must take exactly as many bytes as writing produced, or whatever follows in a real
      // stream would be misread.
      EXPECT_EQ(ar.BytesRemaining(), 0u);
    });
  }
}

TEST(ArchiveFormat, NanKeepsItsBits) {
  // The argument selects the payload bits of the NaN; a conversion on the way through the archive
  // could lose them.
  const double nan = std::nan("0x5");
  const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << nan; });
  double back = 0;
  LoadBytes(bytes, [&](CArchive& ar) { ar >> back; });
  // A NaN is unequal even to itself, so the bytes are compared.
  EXPECT_EQ(std::memcmp(&back, &nan, sizeof nan), 0);
}

struct CountCase {
  DWORD_PTR count;
  Bytes expected;
};

// The word 0xFFFF announces that a 32-bit count follows. The count 0xFFFF therefore cannot use the
// short form itself and takes six bytes, while 0xFFFE still fits in two.
TEST(ArchiveFormat, CountsUseTheShortFormBelow0xFFFF) {
  const CountCase cases[] = {
      {0, {0x00, 0x00}},
      {0xFFFE, {0xFE, 0xFF}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {0x10000, {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
      {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.count);
    const Bytes bytes = StoreBytes([&](CArchive& ar) { ar.WriteCount(c.count); });
    EXPECT_EQ(Hex(bytes), Hex(c.expected));
    LoadBytes(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
  }
}

TEST(ArchiveFormat, CountAbove32BitsIsRefusedWhenStoring) {
  // With a 32-bit DWORD_PTR no such count exists, and the shift below would be undefined.
  if (sizeof(DWORD_PTR) <= 4) GTEST_SKIP();
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  // The long form has 32 bits for the count; cut to those, this one would be stored as 0.
  EXPECT_THROW(ar.WriteCount(DWORD_PTR(1) << 32), CArchiveException);
}

struct StringCase {
  size_t length;
  Bytes header;
};

// A length below 255 takes one byte. From 255 on, FF leads to a 16-bit length, and from 0xFFFE on,
// FF FF FF leads to a 32-bit one. So 70000, which is 0x11170, ends its header in 70 11 01 00. The
// cases sit on both sides of each switch.
TEST(ArchiveFormat, StringLengthsTakeTheFrameworkForms) {
  // 0xFFFE is never written as a 16-bit length: it is the Unicode marker.
  const StringCase cases[] = {
      {0, {0x00}},
      {1, {0x01}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {0xFFFD, {0xFF, 0xFD, 0xFF}},
      {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.length);
    std::string text(c.length, 'x');
    // A running alphabet instead of one repeated letter, so that lost or shifted blocks in a long
    // string change the text.
    for (size_t i = 0; i < c.length; ++i) text[i] = static_cast<char>('a' + i % 26);
    if (c.length > 2) text[1] = static_cast<char>(0xE9);  // Windows-1252 stays 8-bit
    const CString s(text);
    // The byte after the string shows whether the reader stops exactly at its end.
    const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << s << BYTE(0x5A); });
    // Header, text and the one byte behind it; for length 255 that is 3 + 255 + 1 = 259. An
    // assertion, because the iterator arithmetic below relies on this size.
    ASSERT_EQ(bytes.size(), c.header.size() + c.length + 1);
    EXPECT_EQ(Hex(Bytes(bytes.begin(), bytes.begin() + c.header.size())), Hex(c.header));
    EXPECT_EQ(std::string(bytes.begin() + c.header.size(), bytes.end() - 1), text);
    LoadBytes(bytes, [&](CArchive& ar) {
      // Starts out filled, so that reading the empty string must clear what was there.
      CString back("old contents");
      BYTE after = 0;
      ar >> back >> after;
      EXPECT_TRUE(back == s);
      EXPECT_EQ(after, 0x5A);
    });
  }
}

// "abc" has its length 3 in the 16-bit form and "de" its length 2 in the 32-bit form, though one
// byte would do for both.
TEST(ArchiveFormat, LongFormsOfShortLengthsAreRead) {
  // Other writers may use a longer form than needed.
  const Bytes bytes =
      StreamBuilder().b(0xFF).w(3).raw("abc").b(0xFF).w(0xFFFF).d(2).raw("de").bytes();
  LoadBytes(bytes, [](CArchive& ar) {
    CString a, b;
    ar >> a >> b;
    EXPECT_TRUE(a == "abc");
    EXPECT_TRUE(b == "de");
  });
}

TEST(ArchiveFormat, TextLinesDropTheirBreaks) {
  const Bytes bytes = StoreBytes([](CArchive& ar) {
    ar.WriteString("first\r\n");
    ar.WriteString("second\n\n");
    ar.WriteString("last");
  });
  // WriteString puts down the bare characters, with no length in front and no break added.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "first\r\nsecond\n\nlast");
  LoadBytes(bytes, [](CArchive& ar) {
    CString line;
    // The doubled break after "second" gives an empty line of its own, and "last" counts as a line
    // though no break ends it.
    const char* want[] = {"first", "second", "", "last"};
    for (const char* w : want) {
      ASSERT_TRUE(ar.ReadString(line));
      EXPECT_TRUE(line == w) << line.GetString();
    }
    // False means that nothing was left to read, which is how a caller tells the end from an empty
    // line.
    EXPECT_FALSE(ar.ReadString(line));
  });
}

TEST(ArchiveFormat, PeekDwordDoesNotConsume) {
  const Bytes bytes = StreamBuilder().d(560).b(7).b(8).b(9).bytes();
  LoadBytes(bytes, [](CArchive& ar) {
    DWORD peeked = 0;
    ASSERT_TRUE(ar.PeekDword(peeked));
    EXPECT_EQ(peeked, 560u);
    // The file position must not show the peek either, as other code may read the file directly.
    EXPECT_EQ(ar.GetFile()->GetPosition(), 0u);
    DWORD read = 0;
    ar >> read;
    EXPECT_EQ(read, 560u);
    // Three bytes left: too few for a peek, and they stay readable.
    EXPECT_FALSE(ar.PeekDword(peeked));
    // The failed peek must not have used up the three bytes.
    EXPECT_EQ(ar.BytesRemaining(), 3u);
    BYTE a = 0, b = 0, c = 0;
    ar >> a >> b >> c;
    EXPECT_EQ(a + b + c, 24);
  });
}

TEST(ArchiveFormat, FilePositionIsExactWhileLoading) {
  // The document peeks at the file itself and seeks back; archive reads
  // before and after must line up with the file.
  const Bytes bytes = StreamBuilder().w(1).d(2).str("abc").d(99).w(3).bytes();
  LoadBytes(bytes, [&bytes](CArchive& ar) {
    WORD w = 0;
    DWORD d = 0;
    CString s;
    ar >> w;
    // Exactly the two bytes of the WORD; any reading ahead by the archive must not be visible
    // here.
    EXPECT_EQ(ar.GetFile()->GetPosition(), 2u);
    ar >> d >> s;
    CFile* file = ar.GetFile();
    // 2 for the WORD, 4 for the DWORD and 4 for the string with its length byte.
    EXPECT_EQ(file->GetPosition(), 10u);
    DWORD direct = 0;
    ASSERT_EQ(file->Read(&direct, 4), 4u);
    EXPECT_EQ(direct, 99u);
    // The direct read moved the file from 10 to 14; going back 4 lets the archive read the same 99
    // again.
    file->Seek(-4, CFile::current);
    ar >> d >> w;
    EXPECT_EQ(d, 99u);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(file->GetPosition(), bytes.size());
  });
}

// The stream holds 6 bytes. At position 7 an unsigned 6 - 7 would wrap to a huge number of bytes
// left, and at the largest position adding the size of a read would overflow, so both must be
// handled as plain ends.
TEST(ArchiveFormat, APositionPastTheEndReadsAsTheEnd) {
  struct Case {
    const char* name;
    LONGLONG position;
  };
  const Case cases[] = {
      {"at the end", 6},
      {"one past the end", 7},
      {"far past the end", LONGLONG{1} << 40},
      {"at the largest position", std::numeric_limits<LONGLONG>::max()},
  };
  // One reader for each way into the stream: scalars of several sizes, a string, a count, a class
  // and an object.
  const std::function<void(CArchive&)> reads[] = {
      [](CArchive& ar) {
        BYTE v = 0;
        ar >> v;
      },
      [](CArchive& ar) {
        DWORD v = 0;
        ar >> v;
      },
      [](CArchive& ar) {
        double v = 0;
        ar >> v;
      },
      [](CArchive& ar) {
        CString v;
        ar >> v;
      },
      [](CArchive& ar) { ar.ReadCount(); },
      [](CArchive& ar) { ar.ReadClass(); },
      [](CArchive& ar) { std::unique_ptr<CObject> v(ar.ReadObject(nullptr)); },
  };
  const Bytes bytes = StreamBuilder().w(1).d(2).bytes();
  for (const Case& c : cases) {
    for (size_t r = 0; r < std::size(reads); ++r) {
      // The readers have no names, so the trace gives their index in the array.
      SCOPED_TRACE(std::string(c.name) + ", read " + std::to_string(r));
      LoadBytes(bytes, [&](CArchive& ar) {
        ar.GetFile()->Seek(c.position, CFile::begin);
        EXPECT_EQ(ar.BytesRemaining(), 0u);
        try {
          reads[r](ar);
          ADD_FAILURE() << "read past the end";
        } catch (const CArchiveException& e) {
          EXPECT_EQ(e.m_cause, CArchiveException::endOfFile) << e.what();
        }
      });
    }
  }
}

TEST(ArchiveFormat, StoringBuffersButGetFileShowsEverything) {
  CMemFile file;
  // A buffer of 128 bytes holds the first two DWORDs, so they stay there until something writes
  // them out.
  CArchive ar(&file, CArchive::store, 128);
  ar << DWORD(1) << DWORD(2);
  EXPECT_FALSE(ar.IsBufferEmpty());
  EXPECT_EQ(ar.GetFile()->GetPosition(), 8u);  // GetFile writes the buffer out
  EXPECT_TRUE(ar.IsBufferEmpty());
  // Larger than the buffer, and spilling over it.
  const std::string big(1000, 'q');
  ar.Write(big.data(), static_cast<UINT>(big.size()));
  for (int i = 0; i < 100; ++i) ar << WORD(i);
  // Close writes out what the last WORDs left in the buffer; the file size is right only after it.
  ar.Close();
  ASSERT_EQ(file.Data().size(), 8u + 1000u + 200u);
  EXPECT_EQ(file.Data()[8], 'q');
  // The low byte of the hundredth WORD, at 1206, shows that the order survived the large write and
  // the spills.
  EXPECT_EQ(file.Data()[8 + 1000 + 2 * 99], 99);
}

TEST(ArchiveFormat, DestructorWritesOutUnlessAbortedOrTold) {
  struct Case {
    const char* name;
    UINT mode;
    bool abort;
    size_t expected;
  };
  const Case cases[] = {
      {"plain", CArchive::store, false, 4},
      {"aborted", CArchive::store, true, 0},
      {"no flush on delete", CArchive::store | CArchive::bNoFlushOnDelete, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMemFile file;
    {
      // The inner block ends the archive's life before the file is measured, so the destructor's
      // work is included.
      CArchive ar(&file, c.mode);
      ar << DWORD(7);
      // The DWORD is still in the buffer at this point, so dropping the buffer leaves the file
      // empty.
      if (c.abort) ar.Abort();
    }
    EXPECT_EQ(file.Data().size(), c.expected);
  }
}

TEST(ArchiveFormat, WrongDirectionIsAnArchiveError) {
  CMemFile file;
  {
    // The cause describes the archive, not the attempt: reading from a storing archive gives
    // writeOnly, and writing to a loading one gives readOnly.
    CArchive ar(&file, CArchive::store);
    DWORD d = 0;
    try {
      ar >> d;
      FAIL() << "read from a storing archive";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    EXPECT_THROW(ar.ReadObject(nullptr), CArchiveException);
  }
  // The storing archive is gone by now, so the same file can serve a loading one from its start.
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  try {
    ar << DWORD(1);
    FAIL() << "write to a loading archive";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
  }
  EXPECT_THROW(ar.WriteObject(nullptr), CArchiveException);
}

TEST(ArchiveFormat, TruncatedScalarsAndStringsFailWithEndOfFile) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::function<void(CArchive&)> read;
  };
  // Each stream stops partway through something already begun: the string promises 5 characters
  // and has 2, and the cut count has one byte of the four that must follow FF FF.
  const Case cases[] = {
      {"DWORD from 3 bytes",
       {1, 2, 3},
       [](CArchive& ar) {
         DWORD d;
         ar >> d;
       }},
      {"double from 7 bytes", Bytes(7, 0),
       [](CArchive& ar) {
         double d;
         ar >> d;
       }},
      {"string body short",
       {5, 'a', 'b'},
       [](CArchive& ar) {
         CString s;
         ar >> s;
       }},
      {"string length cut",
       {0xFF, 0x01},
       [](CArchive& ar) {
         CString s;
         ar >> s;
       }},
      {"count cut", {0xFF, 0xFF, 0x01}, [](CArchive& ar) { ar.ReadCount(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      LoadBytes(c.bytes, c.read);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::endOfFile) << e.what();
    }
  }
}

TEST(ArchiveFormat, OverAFileOnDisk) {
  std::filesystem::create_directories(VL_TEST_OUT_DIR);
  const std::string path = std::string(VL_TEST_OUT_DIR) + "/archive_disk_test.bin";
  {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    ar << DWORD(560) << CString("5") << CString("33");
    for (int i = 0; i < 5000; ++i) ar << LONG(i);
    // 4 for the DWORD, 2 for "5", 3 for "33" and 20000 for the LONGs. GetFile writes the buffer
    // out first, so the position is complete.
    EXPECT_EQ(ar.GetFile()->GetPosition(), 4u + 2 + 3 + 5000 * 4);
    // The archive closes before its file, since closing may still have to write to it.
    ar.Close();
    file.Close();
  }
  CFile file(path.c_str(), CFile::modeRead);
  CArchive ar(&file, CArchive::load);
  DWORD schema = 0;
  ASSERT_TRUE(ar.PeekDword(schema));
  EXPECT_EQ(schema, 560u);
  ar >> schema;
  CString major, minor;
  ar >> major >> minor;
  EXPECT_TRUE(major == "5" && minor == "33");
  EXPECT_EQ(ar.GetFile()->GetPosition(), 9u);
  LONG last = -1;
  for (int i = 0; i < 5000; ++i) ar >> last;
  // Checking the last value is enough to catch a slip: one byte lost or doubled earlier would
  // shift it.
  EXPECT_EQ(last, 4999);
  EXPECT_EQ(ar.BytesRemaining(), 0u);
  // Closed before the removal, since some platforms refuse to delete an open file.
  file.Close();
  std::remove(path.c_str());
}

}  // namespace
