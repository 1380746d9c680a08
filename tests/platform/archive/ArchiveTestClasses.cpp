/*
 * Stores and loads the object graphs used by the archive tests, and takes deep trees apart. A node
 * writes its name, value, child count, children and then its link, and loading must read them in
 * that same order. Children become owned by the node being read, while the link is only a pointer
 * and may lead back to a node already in the graph.
 */
#include "tests/platform/archive/ArchiveTestClasses.h"

#include "platform/mfc/Exceptions.h"

IMPLEMENT_SERIAL(CArNode, CObject, 1)
IMPLEMENT_SERIAL(CArOther, CObject, 1)

int CArNode::s_live = 0;

CArNode::~CArNode() {
  --s_live;
}

void CArNode::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_name << m_value;
    ar.WriteCount(m_children.size());
    for (const auto& child : m_children) ar << child.get();
    ar << m_link;
    return;
  }
  m_loading = true;
  ar >> m_name >> m_value;
  const DWORD_PTR count = ar.ReadCount(10000, 2);
  for (DWORD_PTR i = 0; i < count; ++i) {
    CArNode* child = nullptr;
    ar >> child;
    // A child must be a fresh node: a reference to an owned node or to a
    // node still being read (an ancestor) would be owned twice.
    if (child == nullptr || child->m_owned || child->m_loading)
      AfxThrowArchiveException(CArchiveException::badIndex, "child is not a new node");
    child->m_owned = true;
    m_children.emplace_back(child);
  }
  m_link = static_cast<CArNode*>(ar.ReadObject(RUNTIME_CLASS(CArNode)));
  m_loading = false;
}

void CArOther::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_w;
  } else {
    ar >> m_w;
  }
}

void DestroyTree(std::unique_ptr<CArNode> root) {
  std::vector<std::unique_ptr<CArNode>> pending;
  if (root) pending.push_back(std::move(root));
  while (!pending.empty()) {
    std::unique_ptr<CArNode> node = std::move(pending.back());
    pending.pop_back();
    // Moving the children out first leaves the node with empty pointers, so its destructor at the
    // end of this pass does not recurse. With a chain of 100000 nodes, pending never holds more
    // than one.
    for (auto& child : node->m_children) pending.push_back(std::move(child));
  }
}
