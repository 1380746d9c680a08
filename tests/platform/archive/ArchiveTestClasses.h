// Serial classes the archive tests store and load.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Object.h"

// A node of an object graph: owned children, and a link to any node (shared,
// cyclic or null) that it does not own. Counts its live instances so that
// tests can see that a failed load leaves nothing behind.
class CArNode : public CObject {
  DECLARE_SERIAL(CArNode)
 public:
  CArNode() { ++s_live; }
  explicit CArNode(const char* name, LONG value = 0) : m_name(name), m_value(value) { ++s_live; }
  ~CArNode() override;
  void Serialize(CArchive& ar) override;

  CArNode* Add(std::unique_ptr<CArNode> child) {
    m_children.push_back(std::move(child));
    return m_children.back().get();
  }

  CString m_name;
  LONG m_value = 0;
  std::vector<std::unique_ptr<CArNode>> m_children;
  CArNode* m_link = nullptr;

  static int s_live;

 private:
  bool m_owned = false;    // some node holds it as a child
  bool m_loading = false;  // its Serialize is running
};

// Unrelated to CArNode, for wrong-class cases.
class CArOther : public CObject {
  DECLARE_SERIAL(CArOther)
 public:
  void Serialize(CArchive& ar) override;
  WORD m_w = 0;
};

// Destroys a (possibly very deep) tree without recursing.
void DestroyTree(std::unique_ptr<CArNode> root);
