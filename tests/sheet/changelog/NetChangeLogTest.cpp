// The change log tells each step of the net update which points changed
// since it last looked; the steps that read it must decide as a walk of
// every point would.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/DesignFileIO.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPin.h"
#include "platform/mfc/File.h"
#include "sheet/NetChangeLog.h"
#include "tests/support/DesignFixture.h"

namespace changelog_test {
namespace {

using Channel = CNetChangeLog::Channel;
constexpr Channel kChannels[] = {CNetChangeLog::kBusSplit, CNetChangeLog::kLabels,
                                 CNetChangeLog::kIdle, CNetChangeLog::kNetless};

bool Holds(const std::vector<CConnection*>& points, const CConnection* point) {
  return std::find(points.begin(), points.end(), point) != points.end();
}

class NetChangeLogTest : public design_test::DesignTest<> {
 protected:
  void SetUp() override { OpenDesign(nullptr); }

  CNetChangeLog& Log() { return m_doc->GetNetChangeLog(); }
  // Nothing pending and nothing whole, as after a step of each kind.
  void Settle() {
    for (const Channel channel : kChannels) {
      Log().TakeWhole(channel);
      Log().Take(channel);
    }
  }

  // Two gates sharing supply pin 14.
  std::unique_ptr<CSymbol> DualWithSupply() {
    symbol_test::GateSpec dual;
    dual.partsPerPackage = 2;
    dual.pins = {{{"1", "2"}, 0, 20, PIN_FACES_MINUS_X}, {{"14"}, 100, 100, 1}};
    CShape* shape = m_doc->AddShapeCopy(*symbol_test::MakeShape({dual}), "DUAL");
    auto symbol = std::make_unique<CSymbol>(shape, m_doc.get());
    for (int i = 0; i < symbol->GetPartCount(); ++i) symbol->SetPart(i, symbol->GetPart(i));
    return symbol;
  }
  // That symbol as U1 with both gates placed, one edit each, then the net
  // passes: its two gates.
  std::pair<CSymbolPart*, CSymbolPart*> PlaceDualWithSupply() {
    auto symbol = DualWithSupply();
    CSymbolPart* first = symbol->GetPart(0);
    CSymbolPart* second = symbol->GetPart(1);
    EXPECT_TRUE(m_doc->AddSymbol(symbol, "U1"));
    second->Offset(1000, 0);
    m_sheet->SetTransactionHandle(-2);
    first->AddToSheet(m_sheet, FALSE);
    m_sheet->SetTransactionHandle(-2);
    second->AddToSheet(m_sheet, FALSE);
    NetPass(TRUE);
    return {first, second};
  }
};

TEST_F(NetChangeLogTest, APointStaysPendingOnEachChannelUntilThatChannelIsTaken) {
  AddWire(m_sheet, 0, 0, 100, 0);
  Settle();
  CConnection* end = PointAt(100, 0);
  ASSERT_NE(end, nullptr);
  end->SetActive(FALSE);

  for (const Channel channel : kChannels) EXPECT_TRUE(Log().IsPending(channel));
  EXPECT_TRUE(Holds(Log().Take(CNetChangeLog::kIdle), end));
  EXPECT_TRUE(Log().Take(CNetChangeLog::kIdle).empty());
  EXPECT_TRUE(Holds(Log().Take(CNetChangeLog::kLabels), end));
  EXPECT_TRUE(Holds(Log().Take(CNetChangeLog::kBusSplit), end));
  EXPECT_TRUE(Holds(Log().Take(CNetChangeLog::kNetless), end));
  for (const Channel channel : kChannels) EXPECT_FALSE(Log().IsPending(channel));
  end->SetActive(TRUE);
}

// Points leave the list when their last channel is taken or when they end,
// and the rest close up: each channel still hands out exactly its own
// points, and a point that moved up is found at its new place.
TEST_F(NetChangeLogTest, EachChannelHandsOutItsOwnPointsAsOthersLeaveAndMoveUp) {
  CNetChangeLog log;
  std::vector<CConnectionPtr> made;
  for (int i = 0; i < 4; ++i) made.emplace_back(new CConnection);
  CConnection* a = made[0].get();
  CConnection* b = made[1].get();
  CConnection* c = made[2].get();
  CConnection* d = made[3].get();
  using Points = std::vector<CConnection*>;

  // a keeps only the netless channel; b, c and d come after it.
  log.Touch(a);
  for (const Channel channel : kChannels)
    if (channel != CNetChangeLog::kNetless) EXPECT_EQ(log.Take(channel), Points{a});
  log.Touch(b);
  log.Touch(c);
  log.Touch(d);
  log.Take(CNetChangeLog::kIdle);
  // a leaves with its last channel, the others move up a place.
  EXPECT_EQ(log.Take(CNetChangeLog::kNetless), (Points{a, b, c, d}));
  EXPECT_FALSE(log.IsPending(CNetChangeLog::kNetless));
  // c ends from its new place; the last one takes that place.
  log.Forget(c);
  log.Touch(b);  // pending on every channel again, where it stands
  log.Forget(a);  // no longer listed: nothing happens
  EXPECT_EQ(log.Take(CNetChangeLog::kIdle), Points{b});
  EXPECT_EQ(log.Take(CNetChangeLog::kNetless), Points{b});
  EXPECT_EQ(log.Take(CNetChangeLog::kLabels), (Points{b, d}));
  EXPECT_EQ(log.Take(CNetChangeLog::kBusSplit), (Points{b, d}));
  for (const Channel channel : kChannels) EXPECT_FALSE(log.IsPending(channel));
  // Every point left: each is taken anew, once.
  log.Touch(d);
  log.Touch(c);
  log.Touch(d);
  EXPECT_EQ(log.Take(CNetChangeLog::kLabels), (Points{d, c}));
}

// Taking a channel whole drops its points; a channel not marked whole must
// still hand out every point pending on it, whichever others are whole, and
// the log must stay sound for points touched afterwards.
struct WholeCase {
  const char* name;
  std::vector<Channel> whole;  // marked whole besides the one taken
  Channel taken;
};

class TakingWholeTest : public ::testing::TestWithParam<WholeCase> {};

TEST_P(TakingWholeTest, KeepsThePointsOfChannelsNotMarkedWhole) {
  const WholeCase& param = GetParam();
  CNetChangeLog log;
  for (const Channel channel : kChannels) log.TakeWhole(channel);  // a new log starts whole
  std::vector<CConnectionPtr> made;
  for (int i = 0; i < 3; ++i) made.emplace_back(new CConnection);
  CConnection* a = made[0].get();
  CConnection* b = made[1].get();
  CConnection* c = made[2].get();
  using Points = std::vector<CConnection*>;
  log.Touch(a);
  log.Touch(b);
  log.TouchAll(param.taken);
  for (const Channel channel : param.whole) log.TouchAll(channel);
  const auto isWhole = [&](Channel channel) {
    return channel == param.taken ||
           std::find(param.whole.begin(), param.whole.end(), channel) != param.whole.end();
  };

  EXPECT_TRUE(log.TakeWhole(param.taken));
  EXPECT_TRUE(log.Take(param.taken).empty());
  for (const Channel channel : kChannels) {
    if (channel == param.taken) continue;
    SCOPED_TRACE(static_cast<int>(channel));
    if (isWhole(channel)) {
      EXPECT_TRUE(log.TakeWhole(channel));
      EXPECT_TRUE(log.Take(channel).empty());
    } else {
      EXPECT_FALSE(log.TakeWhole(channel));
      EXPECT_EQ(log.Take(channel), (Points{a, b}));
    }
    EXPECT_FALSE(log.IsPending(channel));
  }
  // Points touched now are listed afresh, and one that ends leaves.
  log.Touch(c);
  log.Touch(a);
  log.Forget(c);
  for (const Channel channel : kChannels) {
    EXPECT_FALSE(log.TakeWhole(channel));
    EXPECT_EQ(log.Take(channel), Points{a});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Channels, TakingWholeTest,
    ::testing::Values(
        WholeCase{"OnlyTheTakenOne", {}, CNetChangeLog::kIdle},
        WholeCase{
            "AllButOne", {CNetChangeLog::kBusSplit, CNetChangeLog::kLabels}, CNetChangeLog::kIdle},
        WholeCase{"EveryChannel",
                  {CNetChangeLog::kBusSplit, CNetChangeLog::kLabels, CNetChangeLog::kNetless},
                  CNetChangeLog::kIdle},
        WholeCase{"EveryChannelTakingTheFirst",
                  {CNetChangeLog::kLabels, CNetChangeLog::kIdle, CNetChangeLog::kNetless},
                  CNetChangeLog::kBusSplit}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetChangeLogTest, APointThatEndsIsNoLongerPending) {
  CWire* wire = AddWire(m_sheet, 0, 0, 100, 0);
  Settle();
  wire->SetLine(0, 0, 100, 0);  // the line's points are pending again
  ASSERT_TRUE(Log().IsPending(CNetChangeLog::kIdle));
  {
    CSuspendRecording suspend(m_sheet);
    m_sheet->RemoveObject(wire, m_doc->GetDirtyNets());
  }
  // Both ends ended with the wire: none of them may be handed out.
  for (const Channel channel : kChannels)
    for (CConnection* point : Log().Take(channel)) EXPECT_NE(point->GetSheet(), nullptr);
}

TEST_F(NetChangeLogTest, AnUndoReplayMarksEveryChannelWhole) {
  AddWire(m_sheet, 0, 0, 100, 0);
  Settle();
  // The replay's own net update would take the channels.
  m_doc->m_bNetUpdatesSuspended = TRUE;
  m_sheet->Undo(TRUE);
  m_doc->m_bNetUpdatesSuspended = FALSE;
  for (const Channel channel : kChannels) EXPECT_TRUE(Log().TakeWhole(channel));
  for (const Channel channel : kChannels) EXPECT_FALSE(Log().TakeWhole(channel));
}

TEST_F(NetChangeLogTest, LabelsReadQuietlyAreTakenWholeOnceTheOutermostQuietSpanEnds) {
  // Texts are read inside the parts that hold them: however deep the quiet
  // spans nest, the labels are to be looked at whole once after the last.
  for (const int depth : {1, 2, 3}) {
    SCOPED_TRACE(depth);
    Settle();
    {
      std::vector<std::unique_ptr<CNetChangeLog::QuietLabels>> spans;
      for (int i = 0; i < depth; ++i) {
        spans.push_back(std::make_unique<CNetChangeLog::QuietLabels>());
        EXPECT_TRUE(CNetChangeLog::AreLabelsQuiet());
      }
      // Looked at while still quiet: the end of the span tells again.
      Log().TakeWhole(CNetChangeLog::kLabels);
      while (!spans.empty()) spans.pop_back();
    }
    EXPECT_FALSE(CNetChangeLog::AreLabelsQuiet());
    EXPECT_TRUE(Log().TakeWhole(CNetChangeLog::kLabels));
    EXPECT_FALSE(Log().TakeWhole(CNetChangeLog::kLabels));
  }
}

TEST_F(NetChangeLogTest, TheOtherGateOfASupplyPinLetsGoOfTheNetWhenTheWireGoes) {
  const auto [first, second] = PlaceDualWithSupply();
  CSymbolPartPin* supplyA = first->FindPartPinByNumber("14");
  CSymbolPartPin* supplyB = second->FindPartPinByNumber("14");
  ASSERT_NE(supplyA, nullptr);
  ASSERT_NE(supplyB, nullptr);
  ASSERT_EQ(supplyA->GetSymbolPin(), supplyB->GetSymbolPin());
  ASSERT_NE(supplyA->GetConnectionPoint(), nullptr);
  ASSERT_NE(supplyB->GetConnectionPoint(), nullptr);

  // A wire onto the first gate's supply pin: the second gate's supply
  // point now keeps its net through the first one.
  const CPoint at = supplyA->GetConnectionPoint()->GetPosition();
  Settle();
  CWire* wire = AddWire(m_sheet, at.x, at.y, at.x, at.y + 200, nullptr, TRUE);
  CNet* supply = supplyA->GetConnectionPoint()->GetNet();
  ASSERT_NE(supply, nullptr);
  EXPECT_EQ(supplyB->GetConnectionPoint()->GetNet(), supply);

  // Erasing the wire leaves both supply points alone: neither keeps a net,
  // though only the first gate's point lost an object.
  {
    CSuspendRecording suspend(m_sheet);
    m_sheet->RemoveObject(wire, m_doc->GetDirtyNets());
  }
  NetPass(TRUE);
  ASSERT_NE(supplyB->GetConnectionPoint(), nullptr);
  EXPECT_EQ(supplyB->GetConnectionPoint()->GetNet(), nullptr);
  ExpectNetsNameTheirPoints();
}

TEST_F(NetChangeLogTest, APinWhoseLabelGoesLetsGoOfItsNet) {
  CShape* shape = AddResistorShape();
  auto symbol = NewSymbol(shape);
  CSymbolPartPin* pin = symbol->GetPart(0)->GetPartPin(0);
  design_test::AddLabel(*pin, "VCC");
  CSymbolPart* part = PlaceSymbol(std::move(symbol), "R1", 0, 0, TRUE);
  CConnection* point = part->GetPartPin(0)->GetConnectionPoint();
  ASSERT_NE(point, nullptr);
  ASSERT_NE(point->GetNet(), nullptr) << "a labelled pin keeps its net alone";

  // The label edit itself changes no point.
  pin->RemoveAttributes("QS_NETNAME");
  NetPass(TRUE);
  EXPECT_EQ(point->GetNet(), nullptr);
  ExpectNetsNameTheirPoints();
}

// A read tells the log of the points its lines meet as they come in (and
// of the points reading a part pin there), in the order the stream brings
// them; then every channel is to be walked whole. A step that asks for its
// points before taking its channel whole gets exactly those, each once.
TEST_F(NetChangeLogTest, ADesignReadListsThePointsItsLinesToldOfInTheirOrder) {
  const auto [first, second] = PlaceDualWithSupply();
  const CPoint supply = first->FindPartPinByNumber("14")->GetConnectionPoint()->GetPosition();
  const CPoint input = first->FindPartPinByNumber("1")->GetConnectionPoint()->GetPosition();
  AddWire(m_sheet, supply.x, supply.y, supply.x, supply.y + 200);
  AddWire(m_sheet, input.x, input.y, input.x - 300, input.y);
  AddWire(m_sheet, input.x - 300, input.y, input.x - 300, input.y + 400);
  AddWire(m_sheet, 5000, 0, 5400, 0);
  AddWire(m_sheet, 5400, 0, 5400, 300, "A");
  AddWire(m_sheet, 5200, 0, 5200, -300);

  CMemFile saved;
  WriteDesignContents(*m_doc, saved);
  const std::vector<BYTE> bytes = saved.Data();
  CPardoDoc read;
  {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    ReadDesignContents(read, file);
  }
  m_shell.SetActiveDocument(m_doc.get());
  // Each point as where it lies and how many objects meet there.
  auto listed = [](const std::vector<CConnection*>& points) {
    std::ostringstream out;
    for (const CConnection* point : points)
      out << point->GetPosition().x << "," << point->GetPosition().y << "/"
          << point->GetObjectCount() << " ";
    return out.str();
  };
  CNetChangeLog& log = read.GetNetChangeLog();
  const std::string labels = listed(log.Take(CNetChangeLog::kLabels));
  // Which points follows from the order the stream brings the objects in:
  // a point still being read when its line came in was not told, and a
  // point holding a part pin told the points that read that pin.
  EXPECT_EQ(labels,
            "-300,420/1 -300,20/2 100,100/2 1000,20/1 5200,-300/1 5400,300/1 5400,0/2 "
            "5200,0/2 ");
  for (const Channel channel : kChannels) {
    SCOPED_TRACE(static_cast<int>(channel));
    if (channel != CNetChangeLog::kLabels) EXPECT_EQ(listed(log.Take(channel)), labels);
    EXPECT_TRUE(log.TakeWhole(channel));
  }
  read.ClearDesign();
}

}  // namespace
}  // namespace changelog_test
