// The symbol-library module on real files: writing and reading back,
// replacing one symbol, damaged files, folders and concurrent use.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/qsdraw/BBoxNC.h"
#include "platform/qsdraw/Line.h"
#include "platform/vllib/LibAttribute.h"
#include "platform/vllib/LibPin.h"
#include "platform/vllib/LibText.h"
#include "platform/vllib/VlLibDll.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// A file that cannot be opened gives an empty vector, the same as an empty file.
Bytes ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// A symbol with one gate: a box, a line, a pin with a number per gate and
// an attribute, a text and an attribute of its own.
std::unique_ptr<CLibSymbol> MakeSymbol(const std::string& name, int gates = 2,
                                       const std::string& value = "1K") {
  // The order in which the draw objects are added is relied on by the tests: 0 is the box, 1 the
  // line, 2 the pin, 3 the text and 4 the value attribute.
  auto s = std::make_unique<CLibSymbol>();
  s->m_strName = name.c_str();
  s->m_strRefDes = "U";
  s->m_packageTypes.Add("DIP14");
  auto shape = std::make_unique<CLibShape>();
  shape->m_strName = "A";
  shape->m_nPartsPerPackage = gates;
  auto box = std::make_unique<CBBoxNC>();
  box->Set(0, 0, 150, 100);
  // The array takes a plain pointer, so the unique_ptr has to let go or the object would be
  // destroyed at the end of this function.
  shape->m_drawObjects.Add(box.release());
  auto line = std::make_unique<CLine>();
  line->Set(0, 50, 150, 50);
  shape->m_drawObjects.Add(line.release());
  auto pin = std::make_unique<CLibPin>();
  pin->AddPoint(0, 25);
  pin->SetOrientation(2);
  pin->SetPartCount(gates);
  // With four gates, indices 0 to 3 get the numbers "1" to "4".
  for (int i = 0; i < gates; ++i) pin->SetNumberString(i, CString(std::to_string(i + 1).c_str()));
  CLibAttribute net;
  net.AddPoint(0, 25);
  net.SetKeyword("QS_NETNAME");
  net.SetText("VCC");
  pin->AddAttribute(&net);
  shape->m_drawObjects.Add(pin.release());
  auto text = std::make_unique<CLibText>();
  text->AddPoint(10, 10);
  text->SetText("NOTE");
  shape->m_drawObjects.Add(text.release());
  auto attribute = std::make_unique<CLibAttribute>();
  attribute->AddPoint(160, 40);
  attribute->SetKeyword("QS_VALUE");
  attribute->SetText(value.c_str());
  shape->m_drawObjects.Add(attribute.release());
  s->m_shapes.Add(shape.release());
  return s;
}

BOOL AddSymbols(const fs::path& lib, std::vector<std::unique_ptr<CLibSymbol>> symbols) {
  CObArray array;
  // The array only borrows the pointers; the vector parameter keeps the symbols alive until the
  // call has returned and then frees them.
  for (auto& s : symbols) array.Add(s.get());
  return VlLibDll_AddSymbol(CString(lib.c_str()), array);
}

std::vector<std::string> Names(const fs::path& lib) {
  CLibElementArray elements;
  // The result is not checked, so a library that fails to list gives an empty vector just like one
  // without symbols.
  VlLibDll_ListLibrary(CString(lib.c_str()), elements);
  std::vector<std::string> names;
  for (int i = 0; i < elements.GetCount(); ++i)
    names.push_back(elements.GetAt(i)->GetSymbolName().GetString());
  return names;
}

class LibraryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps parallel runs apart. The name of a parameterized test contains a slash,
    // so its folder is nested and create_directories has to make the level above as well.
    m_dir = fs::path(VL_TEST_OUT_DIR) / "vllib" / (std::string(info->name()) + "-" +
                                                    std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    // Only the path is set here. Tests create the file themselves, and one of them points m_lib
    // elsewhere before doing so.
    m_lib = m_dir / "Test.qslib";
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
  }
  void TearDown() override {
    ::chmod(m_lib.c_str(), 0644);
    fs::remove_all(m_dir);
  }
  // A library of three symbols: "7400", "GND" and "RES".
  void MakeThree() {
    // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
    ASSERT_TRUE(VlLibDll_AddLibrary(CString(m_lib.c_str())));
    std::vector<std::unique_ptr<CLibSymbol>> s;
    // The symbols are added out of order on purpose, so a list that comes back sorted shows the
    // module did it. In bytes '7' is below 'G' and 'G' below 'R', which makes RES the last one.
    s.push_back(MakeSymbol("RES", 1));
    s.push_back(MakeSymbol("7400", 4));
    s.push_back(MakeSymbol("GND", 1));
    ASSERT_TRUE(AddSymbols(m_lib, std::move(s)));
  }
  BOOL Load(const char* name, CLibSymbol& symbol) {
    return VlLibDll_GetSymbol(CString(m_lib.c_str()), name, symbol, 1);
  }
  fs::path m_dir;
  fs::path m_lib;
};

TEST_F(LibraryFileTest, SymbolsComeBackAsWrittenInByteOrder) {
  MakeThree();
  EXPECT_EQ(Names(m_lib), (std::vector<std::string>{"7400", "GND", "RES"}));
  CLibSymbol read;
  ASSERT_TRUE(Load("7400", read));
  // A fresh symbol built with the same arguments is the reference, so the comparison does not
  // depend on the objects that were written.
  auto expected = MakeSymbol("7400", 4);
  EXPECT_EQ(read.m_strRefDes, expected->m_strRefDes);
  ASSERT_EQ(read.GetShapeCount(), 1);
  const CLibShape& shape = *read.GetShape(0);
  const CLibShape& want = *expected->GetShape(0);
  EXPECT_EQ(shape.m_nPartsPerPackage, 4);
  // The counts must agree before the loop, which uses one index for both shapes.
  ASSERT_EQ(shape.GetDrawObjectCount(), want.GetDrawObjectCount());
  for (int i = 0; i < shape.GetDrawObjectCount(); ++i)
    EXPECT_TRUE(shape.GetDrawObject(i)->IsEqual(*want.GetDrawObject(i))) << "object " << i;
  const auto* pin = dynamic_cast<const CLibPin*>(shape.GetDrawObject(2));
  ASSERT_NE(pin, nullptr);
  // Index 3 is the fourth gate, so this shows the numbers of all gates survive and not just the
  // first.
  EXPECT_EQ(pin->GetNumberString(3), "4");
  EXPECT_EQ(pin->GetAttributeCount(), 1);
}

TEST_F(LibraryFileTest, UnknownNamesAndCaseDifferencesAreNotFound) {
  MakeThree();
  CLibSymbol read;
  EXPECT_FALSE(Load("res", read));
  // The message has to quote the name that was asked for, in the caller's spelling.
  EXPECT_NE(std::string(VlLibDll_GetLastError().GetString()).find("res"), std::string::npos);
  EXPECT_FALSE(Load("", read));
  // Neither failed load may leave a shape behind in the caller's symbol.
  EXPECT_EQ(read.GetShapeCount(), 0);
  EXPECT_TRUE(Load("RES", read));
}

// The record of each symbol, cut out of the file by its index.
std::map<std::string, Bytes> Records(const Bytes& file) {
  // Reads four bytes, lowest first, whatever the byte order of the machine.
  auto dword = [&](size_t at) {
    return unsigned(file[at]) | unsigned(file[at + 1]) << 8 | unsigned(file[at + 2]) << 16 |
           unsigned(file[at + 3]) << 24;
  };
  const unsigned count = dword(12);
  // The header takes 24 bytes and the index follows it, so the records start at 24 plus the index
  // length. For the three symbols of MakeThree the entries take 18, 17 and 17 bytes, which puts
  // the first record at 24 + 52 = 76.
  const size_t base = 24 + dword(16);
  std::map<std::string, Bytes> records;
  size_t pos = 24;
  for (unsigned i = 0; i < count; ++i) {
    // An entry is a two-byte name length, the name, and 12 bytes that begin with the record's
    // offset and length. Nothing is checked against the file size, so only an intact library may
    // be passed in.
    const size_t len = file[pos] | file[pos + 1] << 8;
    const std::string name(file.begin() + long(pos) + 2, file.begin() + long(pos + 2 + len));
    pos += 2 + len;
    const size_t offset = dword(pos), length = dword(pos + 4);
    // Steps over the offset, the length and four more bytes that are not needed here.
    pos += 12;
    // Offsets count from the end of the index, not from the start of the file.
    records[name] = Bytes(file.begin() + long(base + offset),
                          file.begin() + long(base + offset + length));
  }
  return records;
}

TEST_F(LibraryFileTest, ReplacingOneSymbolKeepsTheOtherRecordsByteForByte) {
  MakeThree();
  const auto before = Records(ReadBytes(m_lib));
  std::vector<std::unique_ptr<CLibSymbol>> s;
  // The new value is longer than the old "1K", so the other records may move. Comparing them by
  // their index entries, not by file position, allows for that.
  s.push_back(MakeSymbol("7400", 4, "74HC00-NEW-VALUE"));
  ASSERT_TRUE(AddSymbols(m_lib, std::move(s)));
  const auto after = Records(ReadBytes(m_lib));
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after.at("GND"), before.at("GND"));
  EXPECT_EQ(after.at("RES"), before.at("RES"));
  // Proves the write took place; without it an unchanged file would pass the two checks above.
  EXPECT_NE(after.at("7400"), before.at("7400"));
  CLibSymbol replaced;
  ASSERT_TRUE(Load("7400", replaced));
  // Object 4 is the value attribute, the only part MakeSymbol was told to change.
  const auto* value = dynamic_cast<const CLibAttribute*>(replaced.GetShape(0)->GetDrawObject(4));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetText(), "74HC00-NEW-VALUE");
}

TEST_F(LibraryFileTest, TheLastOfDuplicateNamesWins) {
  ASSERT_TRUE(VlLibDll_AddLibrary(CString(m_lib.c_str())));
  std::vector<std::unique_ptr<CLibSymbol>> s;
  s.push_back(MakeSymbol("RES", 1, "FIRST"));
  // Both symbols go into one call, so this is about duplicates within a batch and not about
  // replacing a stored symbol.
  s.push_back(MakeSymbol("RES", 1, "SECOND"));
  ASSERT_TRUE(AddSymbols(m_lib, std::move(s)));
  CLibSymbol read;
  ASSERT_TRUE(Load("RES", read));
  EXPECT_EQ(static_cast<CText*>(read.GetShape(0)->GetDrawObject(4))->GetText(), "SECOND");
  EXPECT_EQ(Names(m_lib).size(), 1u);
}

TEST_F(LibraryFileTest, AddLibraryRefusesAnExistingFileAndAWriteKeepsTheMode) {
  ASSERT_TRUE(VlLibDll_AddLibrary(CString(m_lib.c_str())));
  EXPECT_TRUE(Names(m_lib).empty());
  // The second call meets the file the first one made, and must refuse it without touching it.
  EXPECT_FALSE(VlLibDll_AddLibrary(CString(m_lib.c_str())));
  EXPECT_NE(std::string(VlLibDll_GetLastError().GetString()).find("already exists"),
            std::string::npos);
  ::chmod(m_lib.c_str(), 0640);
  std::vector<std::unique_ptr<CLibSymbol>> s;
  s.push_back(MakeSymbol("RES", 1));
  ASSERT_TRUE(AddSymbols(m_lib, std::move(s)));
  struct stat st {};
  ASSERT_EQ(::stat(m_lib.c_str(), &st), 0);
  // The mask drops the file type bits, leaving only the permissions set before the write.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

TEST_F(LibraryFileTest, AFullDiskLeavesTheLibraryAsItWasAndNoTemporaryFile) {
  MakeThree();
  const Bytes before = ReadBytes(m_lib);
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
  // signal ignored, the write call fails with an error the module can report.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered, so the process may raise it again afterwards. Half the present
  // size cannot hold the old symbols plus a new one, so the write has to break off.
  small.rlim_cur = before.size() / 2;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::vector<std::unique_ptr<CLibSymbol>> s;
  s.push_back(MakeSymbol("NEW", 1));
  // The result is kept and checked later, because the limit and the signal handler must be
  // restored before anything can leave the test early or write a larger file.
  const BOOL written = AddSymbols(m_lib, std::move(s));
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  EXPECT_NE(std::string(VlLibDll_GetLastError().GetString()).find("cannot be written"),
            std::string::npos);
  EXPECT_EQ(ReadBytes(m_lib), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

TEST_F(LibraryFileTest, NamesTheModuleCannotStoreAreRefused) {
  ASSERT_TRUE(VlLibDll_AddLibrary(CString(m_lib.c_str())));
  const Bytes before = ReadBytes(m_lib);
  // The two ends of the name length: nothing at all, and 256 characters.
  for (const std::string& name : {std::string(), std::string(256, 'X')}) {
    std::vector<std::unique_ptr<CLibSymbol>> s;
    // The valid symbol comes first to show that a batch is all or nothing: one bad name keeps GOOD
    // out as well, and the file stays byte for byte the same.
    s.push_back(MakeSymbol("GOOD", 1));
    s.push_back(MakeSymbol(name, 1));
    EXPECT_FALSE(AddSymbols(m_lib, std::move(s))) << name.size();
    EXPECT_EQ(ReadBytes(m_lib), before);
  }
}

// A damage done to a good library of three symbols, the fault the message
// must name, and whether the two symbols not hit stay readable.
struct DamageCase {
  const char* name;
  // Gets the path as well as the bytes because some damage is done to the file itself. Changes to
  // the bytes take effect only when the test writes them back.
  std::function<void(const fs::path& lib, Bytes& bytes)> damage;
  // Part of the expected message. An empty string is found in any text, so such a case asks only
  // for the failure and the path.
  const char* fault;
  bool othersReadable;
};

// Writes lowest byte first, matching how Records reads. The count at offset 12 set to 0xFFFFFFF0
// becomes the bytes F0 FF FF FF.
void PutDword(Bytes& b, size_t at, unsigned v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = (unsigned char)(v >> (8 * i));
}

// The offsets follow the layout that Records walks. With the index running from byte 24 to 76, a
// cut at 40 falls inside it, and byte 30 comes right after the name "7400", in the low byte of its
// record offset.
std::vector<DamageCase> DamageCases() {
  return {
      {"empty", [](const fs::path&, Bytes& b) { b.clear(); }, "is empty", false},
      {"cut inside the header", [](const fs::path&, Bytes& b) { b.resize(10); }, "too short",
       false},
      {"cut inside the index", [](const fs::path&, Bytes& b) { b.resize(40); }, "", false},
      {"last record cut", [](const fs::path&, Bytes& b) { b.resize(b.size() - 7); }, "truncated",
       false},
      {"random bytes",
       [](const fs::path&, Bytes& b) {
         // The fixed seed gives the same bytes on each run, so a failure can be repeated.
         std::mt19937 r(7);
         for (auto& c : b) c = (unsigned char)r();
       },
       "not a library file", false},
      {"a design file renamed",
       [](const fs::path&, Bytes& b) {
         b = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
         // Padding with zeros makes the file long enough that its length is not the reason for the
         // refusal.
         b.resize(4096, 0);
       },
       "not a library file", false},
      {"flipped byte in the last record",
       [](const fs::path&, Bytes& b) { b[b.size() - 20] ^= 0x01; }, "checksum", true},
      {"flipped byte in the index", [](const fs::path&, Bytes& b) { b[30] ^= 0x40; }, "checksum",
       false},
      {"bytes after the last record", [](const fs::path&, Bytes& b) { b.push_back(0); },
       "after the last record", false},
      {"newer version",
       [](const fs::path&, Bytes& b) {
         b[6] = 2;
         b[4] = 2;
       },
       "newer version", false},
      {"absurd symbol count", [](const fs::path&, Bytes& b) { PutDword(b, 12, 0xFFFFFFF0u); },
       "out of range", false},
      {"a folder",
       [](const fs::path& lib, Bytes& b) {
         fs::remove(lib);
         fs::create_directory(lib);
         // Empty bytes tell the test not to write a file where the folder now stands.
         b.clear();
       },
       "folder", false},
      {"no permission", [](const fs::path& lib, Bytes&) { ::chmod(lib.c_str(), 0); },
       "cannot be opened", false},
  };
}

class LibraryDamageTest : public LibraryFileTest,
                          public ::testing::WithParamInterface<DamageCase> {};

TEST_P(LibraryDamageTest, AnswersFalseWithItsMessageAndNeverCrashes) {
  // Permission bits do not hold root back, so this case could not fail as expected. The fault is a
  // plain char pointer; building a std::string makes the comparison look at the text.
  if (GetParam().fault == std::string("cannot be opened") && ::geteuid() == 0)
    GTEST_SKIP() << "root reads every file";
  MakeThree();
  Bytes bytes = ReadBytes(m_lib);
  const Bytes good = bytes;
  GetParam().damage(m_lib, bytes);
  // Empty bytes are written only where an empty file is the damage; for the folder they mean there
  // is nothing to write. In the no permission case the stream cannot open the file and quietly
  // does nothing, so the good content stays.
  if (!bytes.empty() || GetParam().fault == std::string("is empty")) WriteBytes(m_lib, bytes);
  const bool folder = fs::is_directory(m_lib);

  CLibSymbol symbol;
  EXPECT_FALSE(Load("RES", symbol));  // the last record, the one hit
  EXPECT_EQ(symbol.GetShapeCount(), 0);
  const std::string message = VlLibDll_GetLastError().GetString();
  // Whatever the damage, the message must name the library's path.
  EXPECT_NE(message.find(m_lib.string()), std::string::npos) << message;
  EXPECT_NE(message.find(GetParam().fault), std::string::npos) << message;
  // The same symbol object is used for all three loads, so a failed load must leave it fit for the
  // next one.
  EXPECT_EQ(Load("7400", symbol) != FALSE, GetParam().othersReadable);
  EXPECT_EQ(Load("GND", symbol) != FALSE, GetParam().othersReadable);

  CLibElementArray elements;
  // With one damaged record the list still shows all three names, the damaged one included. In the
  // other cases it fails and hands back no elements.
  EXPECT_EQ(VlLibDll_ListLibrary(CString(m_lib.c_str()), elements) != FALSE,
            GetParam().othersReadable);
  EXPECT_EQ(elements.GetCount(), GetParam().othersReadable ? 3 : 0);

  // A write into a library that cannot be read leaves it as it was.
  std::vector<std::unique_ptr<CLibSymbol>> s;
  s.push_back(MakeSymbol("NEW", 1));
  // Refused even where two symbols can still be read, so adding a symbol cannot drop or carry over
  // a damaged record.
  EXPECT_FALSE(AddSymbols(m_lib, std::move(s)));
  // Read permission has to come back before the file can be compared. A folder has no bytes to
  // compare.
  if (!folder && ::geteuid() != 0) {
    ::chmod(m_lib.c_str(), 0644);
    EXPECT_EQ(ReadBytes(m_lib), bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Damage, LibraryDamageTest, ::testing::ValuesIn(DamageCases()),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           // Test names may hold only letters, digits and underscores, so "cut
                           // inside the header" becomes cut_inside_the_header.
                           for (char& c : n)
                             if (!std::isalnum((unsigned char)c)) c = '_';
                           return n;
                         });

TEST_F(LibraryFileTest, ActiveLibrariesAreTheLibraryFilesOfTheFolderInAnyCase) {
  // Each file holds a single byte, so the listing must go by name and not by content. Of these,
  // "qslib" has no extension and "d.qslib.bak" ends in another one, so both stay out.
  for (const char* name : {"b.QSLIB", "a.qslib", "c.QsLib", "notes.txt", "qslib", "d.qslib.bak"})
    WriteBytes(m_dir / name, {1});
  fs::create_directory(m_dir / "folder.qslib");
  fs::create_directory(m_dir / "sub");
  WriteBytes(m_dir / "sub" / "deep.qslib", {1});
  // A link whose target is missing must be left out, while the link to a real file below counts as
  // a library.
  fs::create_symlink(m_dir / "gone.qslib", m_dir / "dangling.qslib");
  fs::create_symlink(m_dir / "a.qslib", m_dir / "link.qslib");
  CStringArray paths;
  ASSERT_TRUE(VlLibDll_ListActiveLibraries(paths, CString(m_dir.c_str())));
  std::vector<std::string> got;
  for (INT_PTR i = 0; i < paths.GetSize(); ++i)
    got.push_back(fs::path(paths.GetAt(i).GetString()).filename().string());
  EXPECT_EQ(got, (std::vector<std::string>{"a.qslib", "b.QSLIB", "c.QsLib", "link.qslib"}));
  // The array still holds four paths from the first call, so the failing call has to empty it.
  EXPECT_FALSE(VlLibDll_ListActiveLibraries(paths, CString((m_dir / "missing").c_str())));
  EXPECT_EQ(paths.GetSize(), 0);
}

TEST_F(LibraryFileTest, TheUserFolderLinksTheShippedLibrariesAndAWriteReplacesOnlyTheLink) {
  const fs::path shipped = m_dir / "shipped";
  fs::create_directory(shipped);
  // Pointing m_lib into the shipped folder makes MakeThree build its library there.
  m_lib = shipped / "Shipped.qslib";
  MakeThree();
  const Bytes original = ReadBytes(m_lib);
  // The user already has a library of the same name as a second one.
  const fs::path user = m_dir / "data" / "Vorlant" / "Library";
  fs::create_directories(user);
  // The two files differ in their one byte, which shows later whose Mine.qslib is in the user
  // folder.
  WriteBytes(user / "Mine.qslib", {1});
  WriteBytes(shipped / "Mine.qslib", {2});

  // Asking for the path is also what fills the user folder, so the links are checked only after
  // this call.
  const CString folder = VlLibDll_GetLibraryPath(CString(shipped.c_str()));
  // Appending an empty part gives a trailing slash, and paths compare by their text, so the slash
  // is part of what is expected.
  EXPECT_EQ(fs::path(folder.GetString()), user / "");
  EXPECT_TRUE(fs::is_symlink(user / "Shipped.qslib"));
  EXPECT_EQ(ReadBytes(user / "Mine.qslib"), Bytes{1});

  std::vector<std::unique_ptr<CLibSymbol>> s;
  s.push_back(MakeSymbol("OWN", 1));
  // The write goes through the link. The shipped symbols must be read through it and stored with
  // OWN in a new file that takes the link's place.
  ASSERT_TRUE(AddSymbols(user / "Shipped.qslib", std::move(s)));
  EXPECT_FALSE(fs::is_symlink(user / "Shipped.qslib"));
  EXPECT_EQ(Names(user / "Shipped.qslib"), (std::vector<std::string>{"7400", "GND", "OWN", "RES"}));
  EXPECT_EQ(ReadBytes(m_lib), original);
}

TEST_F(LibraryFileTest, TwoReadersAndAWriterAtOnceSeeWholeLibraries) {
  MakeThree();
  // Both are shared between threads, so they are atomic. Readers count their faults and leave the
  // assertion to the main thread.
  std::atomic<bool> stop{false};
  std::atomic<int> faults{0};
  auto reader = [&] {
    while (!stop) {
      // The writer only adds or replaces symbols, so a reader that sees fewer than three has met
      // an incomplete library.
      CLibElementArray elements;
      if (!VlLibDll_ListLibrary(CString(m_lib.c_str()), elements) || elements.GetCount() < 3)
        ++faults;
      CLibSymbol symbol;
      if (!VlLibDll_GetSymbol(CString(m_lib.c_str()), "7400", symbol, 1) ||
          symbol.GetShapeCount() != 1)
        ++faults;
    }
  };
  std::thread a(reader), b(reader);
  for (int i = 0; i < 40; ++i) {
    std::vector<std::unique_ptr<CLibSymbol>> s;
    // The value runs through lengths 1 to 7, so the record under the readers keeps changing size
    // and a mix of old and new content would show.
    s.push_back(MakeSymbol("7400", 4, std::string(size_t(i % 7 + 1), 'V')));
    s.push_back(MakeSymbol("N" + std::to_string(i), 1));
    EXPECT_TRUE(AddSymbols(m_lib, std::move(s)));
  }
  // Must come before the joins, since the readers loop until they see it.
  stop = true;
  a.join();
  b.join();
  EXPECT_EQ(faults, 0);
  // Three symbols from the start plus N0 to N39; replacing 7400 adds none.
  EXPECT_EQ(Names(m_lib).size(), 43u);
}

}  // namespace
