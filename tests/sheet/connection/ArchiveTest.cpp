#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Fakes.h"
#include "platform/mfc/File.h"

namespace {

// Writes the tag of a new class with the given schema, as an older program
// would have, and keeps the index space in step (the class and the object
// each take one index).
void WriteOldClassTag(CArchive& ar, const char* name, WORD schema) {
  static const int dummies[2] = {};
  ar << static_cast<WORD>(0xFFFF) << schema << static_cast<WORD>(std::strlen(name));
  ar.Write(name, static_cast<UINT>(std::strlen(name)));
  ar.MapObject(reinterpret_cast<const CObject*>(&dummies[0]));
  ar.MapObject(reinterpret_cast<const CObject*>(&dummies[1]));
}

std::unique_ptr<CArchive> Reader(CMemFile& stored, std::unique_ptr<CMemFile>& file) {
  const std::vector<BYTE> data = stored.Detach();
  file = std::make_unique<CMemFile>(data.data(), static_cast<UINT>(data.size()));
  return std::make_unique<CArchive>(file.get(), CArchive::load);
}

// Two wires sharing their middle point, all three points on one net.
TEST(ConnectionArchive, NetWithSharedPointsRoundTrips) {
  Scene s;
  CConnection* p1 = s.Point(0, 0);
  CConnection* p2 = s.Point(100, -20);
  CConnection* p3 = s.Point(200, 40);
  p2->SetStoreNumber(7);
  p3->SetActive(FALSE);
  s.Line(QS_TYPE_WIRE, {0, 0}, {100, -20}, {p1, p2});
  s.Line(QS_TYPE_WIRE, {100, -20}, {200, 40}, {p2, p3});
  CNet net;
  net.SetNumber(12);
  net.SetName("sig");
  CStringArray labels;
  labels.Add("A");
  labels.Add("b");
  net.SetLabelNames(labels);
  for (CConnection* p : {p1, p2, p3}) net.AddConnection(p, TRUE);

  CMemFile stored;
  {
    CArchive ar(&stored, CArchive::store);
    ar << static_cast<const CObject*>(&net);
    ar.Close();
  }
  std::unique_ptr<CMemFile> file;
  auto ar = Reader(stored, file);
  std::unique_ptr<CNet> loaded(static_cast<CNet*>(ar->ReadObject(RUNTIME_CLASS(CNet))));

  ASSERT_EQ(loaded->GetConnectionCount(), 3);
  EXPECT_EQ(loaded->GetNumber(), 12);
  EXPECT_EQ(loaded->GetName(), "SIG");  // upper-cased on loading
  ASSERT_EQ(loaded->GetLabelCount(), 2);
  EXPECT_EQ(loaded->GetLabel(1), "b");  // label names are kept as stored
  CConnection* q1 = loaded->GetConnection(0);
  CConnection* q2 = loaded->GetConnection(1);
  CConnection* q3 = loaded->GetConnection(2);
  EXPECT_EQ(q2->GetPosition(), CPoint(100, -20));
  EXPECT_EQ(q2->GetStoreNumber(), 7u);
  EXPECT_TRUE(q1->IsActive());
  EXPECT_FALSE(q3->IsActive());
  for (CConnection* q : {q1, q2, q3}) EXPECT_EQ(q->GetNet(), loaded.get());
  // The shared point is one object, listed by both wires.
  ASSERT_EQ(q2->GetObjectCount(), 2);
  auto* w1 = static_cast<FakeLine*>(q2->GetObject(0));
  auto* w2 = static_cast<FakeLine*>(q2->GetObject(1));
  EXPECT_EQ(w1->GetConnection(0), q1);
  EXPECT_EQ(w1->GetConnection(1), q2);
  EXPECT_EQ(w2->GetConnection(0), q2);
  EXPECT_EQ(w2->GetConnection(1), q3);
  EXPECT_EQ(q1->GetObject(0), w1);

  // An inactive point read back is left alone by merging.
  q3->SetPosition(0, 0);
  EXPECT_FALSE(q1->MergeWith(q3, nullptr));

  loaded.reset();
  delete w1;
  delete w2;
  for (CConnection* q : {q1, q2, q3}) CConnection::Destroy(q);
}

// A net written directly (no class tag: a clone) is read as the current
// layout, never as an old one.
TEST(ConnectionArchive, DirectSerializeIsTheCurrentLayout) {
  CNet net;
  CStringArray labels;
  labels.Add("X");
  net.SetLabelNames(labels);
  net.SetName("N");
  CMemFile stored;
  {
    CArchive ar(&stored, CArchive::store);
    net.Serialize(ar);
    ar.Close();
  }
  std::unique_ptr<CMemFile> file;
  auto ar = Reader(stored, file);
  CNet copy;
  copy.Serialize(*ar);
  ASSERT_EQ(copy.GetLabelCount(), 1);
  EXPECT_EQ(copy.GetLabel(0), "X");
  EXPECT_EQ(copy.GetName(), "N");
}

// Nets below schema 533 stored label entries; their distinct texts become
// the label names and the entries stay alive until the read is over.
TEST(ConnectionArchive, OlderNetTakesTheTextsOfItsLabelEntries) {
  CPardoDoc doc;
  CVlAttribute a1, b, a2;
  for (auto [label, text] : {std::pair{&a1, "A"}, {&b, "B"}, {&a2, "A"}}) {
    label->SetKeyword("QS_NETNAME");
    label->SetText(text);
  }
  CLabelInfo e1(&a1, nullptr), e2(&b, nullptr), e3(&a2, nullptr);
  CMemFile stored;
  {
    CArchive ar(&stored, CArchive::store);
    WriteOldClassTag(ar, "CNet", 532);
    ar.WriteCount(0);  // no points
    ar.WriteCount(3);
    ar << static_cast<const CObject*>(&e1) << static_cast<const CObject*>(&e2)
       << static_cast<const CObject*>(&e3);
    ar << CString("old") << static_cast<LONG>(9);
    // The document's flat label array of such a file refers to an entry
    // the net already read.
    ar << static_cast<const CObject*>(&e2);
    ar.Close();
  }
  std::unique_ptr<CMemFile> file;
  auto ar = Reader(stored, file);
  ar->m_pDocument = &doc;
  std::unique_ptr<CNet> net(static_cast<CNet*>(ar->ReadObject(RUNTIME_CLASS(CNet))));
  ASSERT_EQ(net->GetLabelCount(), 2);
  EXPECT_EQ(net->GetLabel(0), "A");
  EXPECT_EQ(net->GetLabel(1), "B");
  EXPECT_EQ(net->GetName(), "OLD");
  EXPECT_EQ(net->GetNumber(), 9);
  auto* again = static_cast<CLabelInfo*>(ar->ReadObject(RUNTIME_CLASS(CLabelInfo)));
  ASSERT_EQ(doc.m_readLabelInfos.size(), 3u);
  EXPECT_EQ(again, doc.m_readLabelInfos[1]);
  EXPECT_EQ(again->GetLabel()->GetText(), "B");

  // The attributes belong to no owner here; the document ends the entries.
  for (CLabelInfo* entry : doc.m_readLabelInfos) delete entry->GetLabel();
}

TEST(ConnectionArchive, OlderLabelEntryDropsItsOwnerReference) {
  CVlAttribute label;
  label.SetKeyword("QS_NETNAME");
  label.SetText("CLK");
  CMemFile stored;
  {
    CArchive ar(&stored, CArchive::store);
    WriteOldClassTag(ar, "CLabelInfo", 530);
    ar << static_cast<const CObject*>(&label) << static_cast<const CObject*>(nullptr)
       << static_cast<const CObject*>(nullptr) << static_cast<LONG>(0x1234);
    ar.Close();
  }
  std::unique_ptr<CMemFile> file;
  auto ar = Reader(stored, file);
  std::unique_ptr<CLabelInfo> entry(
      static_cast<CLabelInfo*>(ar->ReadObject(RUNTIME_CLASS(CLabelInfo))));
  LONG sentinel = 0;
  *ar >> sentinel;
  EXPECT_EQ(sentinel, 0x1234);
  ASSERT_NE(entry->GetLabel(), nullptr);
  EXPECT_EQ(entry->GetLabel()->GetText(), "CLK");
  EXPECT_EQ(entry->GetSheet(), nullptr);
  delete entry->GetLabel();
}

// A point read lists each of its objects once, in the order the file gives
// them; an empty slot is damage, and the point that fails lists none of
// the objects read before it.
TEST(ConnectionArchive, APointListsEachObjectOnceInTheFileOrder) {
  struct Case {
    const char* what;
    std::vector<int> stored;  // lines by number, -1 for an empty slot
    std::vector<int> listed;
    bool fails;
  };
  const Case cases[] = {
      {"no object", {}, {}, false},
      {"one line", {0}, {0}, false},
      {"two lines", {1, 0}, {1, 0}, false},
      {"one line twice", {0, 0}, {0}, false},
      {"three lines", {2, 0, 1}, {2, 0, 1}, false},
      {"three with a repeat", {0, 1, 0}, {0, 1}, false},
      {"an empty slot alone", {-1}, {}, true},
      {"an empty second slot", {0, -1}, {}, true},
      {"an empty first of two", {-1, 0}, {}, true},
      {"an empty third slot", {0, 1, -1}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeLine lines[3] = {{QS_TYPE_WIRE, {0, 0}, {5, 5}},
                         {QS_TYPE_WIRE, {10, 0}, {5, 5}},
                         {QS_TYPE_BUS, {20, 0}, {5, 5}}};
    CMemFile stored;
    {
      CArchive ar(&stored, CArchive::store);
      WriteOldClassTag(ar, "CConnection", 530);
      ar.WriteCount(c.stored.size());
      for (const int line : c.stored)
        ar << static_cast<const CObject*>(line < 0 ? nullptr : &lines[line]);
      ar << static_cast<LONG>(30) << static_cast<LONG>(-40) << static_cast<DWORD>(9);
      ar << static_cast<const CObject*>(nullptr) << static_cast<LONG>(1);
      ar << static_cast<const CObject*>(nullptr);
      ar.Close();
    }
    std::unique_ptr<CMemFile> file;
    auto ar = Reader(stored, file);
    CConnectionPtr point;
    if (c.fails) {
      EXPECT_THROW(ar->ReadObject(RUNTIME_CLASS(CConnection)), CArchiveException);
    } else {
      point.reset(static_cast<CConnection*>(ar->ReadObject(RUNTIME_CLASS(CConnection))));
      ASSERT_NE(point, nullptr);
      EXPECT_EQ(point->GetPosition(), CPoint(30, -40));
      EXPECT_EQ(point->GetStoreNumber(), 9u);
      EXPECT_TRUE(point->IsActive());
      ASSERT_EQ(point->GetObjectCount(), static_cast<int>(c.listed.size()));
      for (size_t i = 0; i < c.listed.size(); ++i) {
        const auto* line = dynamic_cast<const FakeLine*>(point->GetObject(static_cast<int>(i)));
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->IsLineEnd(10 * c.listed[i], 0)) << "entry " << i;
      }
    }
    // The lines read up to the first empty slot are no one's: each is
    // handed back once.
    std::vector<int> read(c.stored.begin(),
                          std::find(c.stored.begin(), c.stored.end(), -1));
    std::sort(read.begin(), read.end());
    read.erase(std::unique(read.begin(), read.end()), read.end());
    std::vector<CObject*> unadopted = ar->TakeUnadopted();
    EXPECT_EQ(unadopted.size(), read.size());
    if (point) point->ForgetObjectsIf([](const CSchemaAttributePart*) { return true; });
    for (CObject* object : unadopted) {
      // A point that failed never held the line, so its end told it nothing.
      const auto* line = dynamic_cast<const FakeLine*>(object);
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->disconnects, 0);
      delete object;
    }
  }
}

// Damaged streams end in an archive error, with nothing leaked.
TEST(ConnectionArchive, WrongClassesAreArchiveErrors) {
  struct Case {
    const char* what;
    void (*write)(CArchive&);
    const CRuntimeClass* root;
  };
  const Case cases[] = {
      {"a net among the objects of a point",
       [](CArchive& ar) {
         static CNet net;
         WriteOldClassTag(ar, "CConnection", 530);
         ar.WriteCount(1);
         ar << static_cast<const CObject*>(&net);
       },
       RUNTIME_CLASS(CConnection)},
      {"a label entry where a point's net belongs",
       [](CArchive& ar) {
         static CLabelInfo entry;
         WriteOldClassTag(ar, "CConnection", 530);
         ar.WriteCount(0);
         ar << static_cast<LONG>(1) << static_cast<LONG>(2) << static_cast<DWORD>(0);
         ar << static_cast<const CObject*>(nullptr) << static_cast<LONG>(1);
         ar << static_cast<const CObject*>(&entry);
       },
       RUNTIME_CLASS(CConnection)},
      {"a point as the owner of an older label entry",
       [](CArchive& ar) {
         static CConnectionPtr point(new CConnection);
         WriteOldClassTag(ar, "CLabelInfo", 530);
         ar << static_cast<const CObject*>(nullptr) << static_cast<const CObject*>(nullptr);
         ar << static_cast<const CObject*>(point.get());
       },
       RUNTIME_CLASS(CLabelInfo)},
      {"a point count beyond the stream",
       [](CArchive& ar) {
         WriteOldClassTag(ar, "CNet", 533);
         ar.WriteCount(50000);
       },
       RUNTIME_CLASS(CNet)},
  };
  for (const Case& c : cases) {
    CMemFile stored;
    {
      CArchive ar(&stored, CArchive::store);
      c.write(ar);
      ar.Close();
    }
    std::unique_ptr<CMemFile> file;
    auto ar = Reader(stored, file);
    EXPECT_THROW(ar->ReadObject(c.root), CArchiveException) << c.what;
  }
}

}  // namespace
