#include "app/controls/FolderBrowser.h"

#include <sys/stat.h>

#include "platform/ui/FileDialog.h"

namespace {

bool IsFolder(const CString& path) {
  struct stat info {};
  return ::stat(path.GetString(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether the folder is the root or lies below it.
bool IsWithin(const CString& folder, const CString& root) {
  if (root == "/" || folder == root) return true;
  const CString prefix = root.Right(1) == "/" ? root : root + "/";
  return folder.Left(prefix.GetLength()) == prefix;
}

}  // namespace

BOOL CFolderBrowser::Browse() {
  const CString root = m_strRoot.IsEmpty() ? CString("/") : m_strRoot;
  if (!IsFolder(root)) return FALSE;
  // The initial folder only when it lies in the root; else the root.
  CString start = root;
  if (!m_strInitial.IsEmpty() && IsFolder(m_strInitial) && IsWithin(m_strInitial, root))
    start = m_strInitial;
  const CString title = m_strTitle.IsEmpty() ? CString("Select Folder") : m_strTitle;
  const CString chosen = VlBrowseForFolder(nullptr, title, start);
  // The browser shows only the root's tree: a folder outside it is not one
  // it could have offered.
  if (chosen.IsEmpty() || !IsWithin(chosen, root)) return FALSE;
  m_nImage = 0;
  m_strPath = chosen;
  return TRUE;
}
