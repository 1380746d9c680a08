/*
 * Exercises the clipboard service at three levels: the static table of format ids, names and MIME
 * types, the contents of one clipboard, and the accessor that hands out the current service. The
 * contents tests are parameterized, so the same expectations run against the in-memory clipboard
 * and the system one, each built by a factory in the parameter. Ids come from RegisterFormat and
 * then serve as keys for SetData, GetData and IsFormatAvailable. They last for the whole process
 * while the desktop clipboard outlives even that, so the fixture empties the contents before and
 * after a test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Clipboard.h"

namespace {

using Bytes = CClipboardService::Bytes;

Bytes BytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

TEST(ClipboardFormats, NamesAreRegisteredOncePerProcessWhateverTheirCase) {
  const CLIPFORMAT vorlant = CClipboardService::RegisterFormat("Vorlant for windows");
  EXPECT_GE(vorlant, CClipboardService::kFirstRegistered);
  EXPECT_EQ(CClipboardService::RegisterFormat("Vorlant for windows"), vorlant);
  // A name that differs in case finds the existing id, and GetFormatName keeps the spelling that
  // was registered first.
  EXPECT_EQ(CClipboardService::RegisterFormat("VORLANT FOR WINDOWS"), vorlant);
  EXPECT_EQ(CClipboardService::LookupFormat("vorlant for Windows"), vorlant);
  EXPECT_STREQ(CClipboardService::GetFormatName(vorlant).GetString(), "Vorlant for windows");

  const CLIPFORMAT other = CClipboardService::RegisterFormat("Other format");
  EXPECT_NE(other, vorlant);
  EXPECT_EQ(CClipboardService::RegisterFormat(""), 0u);
  // 0 means no format, so a lookup that misses reports it instead of handing out a fresh id.
  EXPECT_EQ(CClipboardService::LookupFormat("never registered"), 0u);
  EXPECT_EQ(CClipboardService::LookupFormat("image/png"), CClipboardService::CF_PNG);
  EXPECT_TRUE(CClipboardService::GetFormatName(0xFFFF).IsEmpty());
  EXPECT_TRUE(CClipboardService::GetMimeType(0).IsEmpty());
}

TEST(ClipboardFormats, MimeTypesSpellTheNameAndNeverMeet) {
  struct Case {
    const char* name;
    const char* mime;
  };
  // A space becomes a hyphen, so a real hyphen has to be escaped as _2d, its hex code. The
  // underscore is escaped as _5f for the same reason: otherwise "a-b" and "a_2db" would both end
  // in a_2db. An escape has exactly two digits, so _221 reads as a quote (22) followed by the
  // digit 1.
  const Case cases[] = {
      {"Vorlant for windows", "application/x-vorlant-for-windows"},
      {"a-b", "application/x-a_2db"},
      {"a b", "application/x-a-b"},
      {"a_2db", "application/x-a_5f2db"},
      {"x/y;z=\"1\"", "application/x-x_2fy_3bz_3d_221_22"},
      {"\xE9t\xE9", "application/x-_e9t_e9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CLIPFORMAT format = CClipboardService::RegisterFormat(c.name);
    EXPECT_STREQ(CClipboardService::GetMimeType(format).GetString(), c.mime);
  }
  EXPECT_STREQ(CClipboardService::GetMimeType(CClipboardService::CF_PNG).GetString(), "image/png");
}

// Both clipboards must behave alike.
struct Implementation {
  const char* name;
  // A factory rather than a clipboard, because test parameters are copied and a unique_ptr cannot
  // be.
  std::function<std::unique_ptr<CClipboardService>()> make;
};

class ClipboardContents : public ::testing::TestWithParam<Implementation> {
 protected:
  void SetUp() override {
    m_clipboard = GetParam().make();
    // The system clipboard may still hold what another program or test put there.
    m_clipboard->Empty();
    m_data = CClipboardService::RegisterFormat("Vorlant for windows");
    m_other = CClipboardService::RegisterFormat("Something else");
  }
  void TearDown() override { m_clipboard->Empty(); }

  std::unique_ptr<CClipboardService> m_clipboard;
  CLIPFORMAT m_data = 0;
  CLIPFORMAT m_other = 0;
};

TEST_P(ClipboardContents, DataAndPictureGoOnTogetherAndComeBackAsBytes) {
  Bytes payload = BytesOf("selection");
  payload.push_back(0);  // binary data survives, zero bytes included
  payload.push_back(0xFF);
  // Just the eight-byte PNG signature, which is no decodable image: the picture must come back
  // byte for byte.
  const Bytes picture = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_TRUE(m_clipboard->SetData({{m_data, payload}, {CClipboardService::CF_PNG, picture}}));
  EXPECT_TRUE(m_clipboard->IsFormatAvailable(m_data));
  EXPECT_TRUE(m_clipboard->IsFormatAvailable(CClipboardService::CF_PNG));
  EXPECT_FALSE(m_clipboard->IsFormatAvailable(m_other));
  // Old contents in the buffer show that GetData replaces them rather than appending.
  Bytes read = BytesOf("stale");
  ASSERT_TRUE(m_clipboard->GetData(m_data, read));
  EXPECT_EQ(read, payload);
  ASSERT_TRUE(m_clipboard->GetData(CClipboardService::CF_PNG, read));
  EXPECT_EQ(read, picture);
  // The buffer still holds the picture here, so a failed read has to clear it.
  EXPECT_FALSE(m_clipboard->GetData(m_other, read));
  EXPECT_TRUE(read.empty());
}

TEST_P(ClipboardContents, SettingDataReplacesEverythingHeldBefore) {
  ASSERT_TRUE(m_clipboard->SetData({{m_data, BytesOf("one")}, {m_other, BytesOf("two")}}));
  ASSERT_TRUE(m_clipboard->SetData({{m_other, BytesOf("three")}}));
  EXPECT_FALSE(m_clipboard->IsFormatAvailable(m_data));
  Bytes read;
  ASSERT_TRUE(m_clipboard->GetData(m_other, read));
  EXPECT_EQ(read, BytesOf("three"));
  m_clipboard->Empty();
  EXPECT_FALSE(m_clipboard->IsFormatAvailable(m_other));
}

TEST_P(ClipboardContents, BadRequestsLeaveTheContentsAlone) {
  ASSERT_TRUE(m_clipboard->SetData({{m_data, BytesOf("kept")}}));
  struct Case {
    const char* what;
    std::vector<CClipboardService::Item> items;
  };
  // The last two cases begin with a valid m_other item. Storing items while checking them would
  // leave that one behind, so the whole list must be checked before the old contents go.
  const Case cases[] = {
      {"no items", {}},
      {"format 0", {{0, BytesOf("x")}}},
      {"unknown format", {{m_other, BytesOf("x")}, {0xFFFF, BytesOf("y")}}},
      {"a format twice", {{m_other, BytesOf("x")}, {m_other, BytesOf("y")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(m_clipboard->SetData(c.items));
    Bytes read;
    ASSERT_TRUE(m_clipboard->GetData(m_data, read));
    EXPECT_EQ(read, BytesOf("kept"));
    EXPECT_FALSE(m_clipboard->IsFormatAvailable(m_other));
  }
}

TEST_P(ClipboardContents, AnEmptyPayloadIsStillOffered) {
  ASSERT_TRUE(m_clipboard->SetData({{m_data, Bytes()}}));
  EXPECT_TRUE(m_clipboard->IsFormatAvailable(m_data));
  Bytes read = BytesOf("stale");
  // A failed read also leaves the buffer empty, so the return value is what tells an empty payload
  // from a missing one.
  EXPECT_TRUE(m_clipboard->GetData(m_data, read));
  EXPECT_TRUE(read.empty());
}

TEST_P(ClipboardContents, LargeDataRoundTrips) {
  Bytes big(3 * 1024 * 1024);
  // i * 131 alone repeats every 256 bytes; i >> 11 adds one per 2048 bytes, so byte 0 is 0 and
  // byte 2048 is 1. A swapped or repeated block shows up, as the whole pattern recurs only after
  // 2048 * 256 = 524288 bytes.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<BYTE>(i * 131 + (i >> 11));
  ASSERT_TRUE(m_clipboard->SetData({{m_data, big}}));
  Bytes read;
  ASSERT_TRUE(m_clipboard->GetData(m_data, read));
  EXPECT_EQ(read, big);
}

INSTANTIATE_TEST_SUITE_P(
    Both, ClipboardContents,
    ::testing::Values(Implementation{"Memory", [] { return std::make_unique<CMemoryClipboard>(); }},
                      Implementation{"System", [] { return CreateSystemClipboard(); }}),
    [](const ::testing::TestParamInfo<Implementation>& info) { return info.param.name; });

// Two services over the desktop clipboard see the same contents, as two
// programs would.
TEST(SystemClipboard, IsSharedBetweenItsUsers) {
  const auto writer = CreateSystemClipboard();
  const auto reader = CreateSystemClipboard();
  const CLIPFORMAT format = CClipboardService::RegisterFormat("Vorlant for windows");
  ASSERT_TRUE(writer->SetData({{format, BytesOf("shared")}}));
  Bytes read;
  ASSERT_TRUE(reader->GetData(format, read));
  EXPECT_EQ(read, BytesOf("shared"));
  // Either side may empty the clipboard, including the one that did not fill it.
  reader->Empty();
  EXPECT_FALSE(writer->IsFormatAvailable(format));
}

TEST(ClipboardAccessor, FallsBackToMemoryAndTakesAnInstalledService) {
  CClipboardService& fallback = Clipboard();
  EXPECT_NE(dynamic_cast<CMemoryClipboard*>(&fallback), nullptr);
  CMemoryClipboard mine;
  // The call returns the service installed before, or null while the fallback is in use. It takes
  // a plain pointer to a local here, so the service is uninstalled again before the test ends.
  EXPECT_EQ(SetClipboardService(&mine), nullptr);
  EXPECT_EQ(&Clipboard(), &mine);
  EXPECT_EQ(SetClipboardService(nullptr), &mine);
  EXPECT_EQ(&Clipboard(), &fallback);
}

}  // namespace
