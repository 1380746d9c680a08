/*
 * Runs Qt's file dialog behind the framework's interface and translates between the two. The
 * constructor puts the start name and the filter into buffers the object owns and points m_ofn at
 * them. DoModal sets up a QFileDialog from m_ofn, gathers the answer in m_chosen and lays it out
 * in lpstrFile, which the path getters read afterwards. While the dialog is up, m_impl->dialog
 * points at it, and the calls that work the dialog depend on that pointer. An installed hook takes
 * the place of the user, for files and for folders alike.
 */
#include "platform/ui/FileDialog.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTreeView>
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/ui/ControlWidgets.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WndPrivate.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

// DoModal clears this at its start and sets it only when the answer does not fit the buffer, so
// zero after IDCANCEL means that nothing was chosen or that OnFileNameOK refused.
DWORD& LastError() {
  static DWORD error = 0;
  return error;
}

VlFileDialogHook& FileHook() {
  static VlFileDialogHook hook;
  return hook;
}

VlFolderHook& FolderHook() {
  static VlFolderHook hook;
  return hook;
}

// The file system's names are bytes; shown as UTF-8 where they are.
QString PathToQt(const char* path) {
  return QString::fromLocal8Bit(path ? path : "");
}

CString PathFromQt(const QString& path) {
  return CString(path.toLocal8Bit().constData());
}

struct Filter {
  QString description;
  QStringList patterns;
};

// "Desc\0*.a;*.b\0Desc\0pat\0\0" to pairs.
std::vector<Filter> ParseFilters(const char* f) {
  // "A\0*.a;*.b\0\0" gives one Filter, with description "A" and patterns "*.a" and "*.b". A null
  // filter gives an empty list.
  std::vector<Filter> out;
  if (!f) return out;
  while (*f) {
    Filter one;
    one.description = VlFrom1252(f);
    f += std::strlen(f) + 1;
    // A description with no patterns after it ends the list and is itself dropped.
    if (!*f) break;
    for (const QString& p : QString::fromLatin1(f).split(';', Qt::SkipEmptyParts))
      one.patterns << p.trimmed();
    // Now at the next description, or at the closing NUL that ends the loop.
    f += std::strlen(f) + 1;
    out.push_back(one);
  }
  return out;
}

// The text doubles as the filter's key: DoModal hands it to Qt, SelectFilter selects by it and
// GetShownFilterIndex compares with it, so all three must build it here. "Text (*.txt)" with
// pattern "*.txt" becomes "Text (*.txt) (*.txt)".
QString QtFilter(const Filter& f) {
  // Qt takes the patterns from the last parentheses of the text.
  return f.description + " (" + f.patterns.join(' ') + ")";
}

}  // namespace

DWORD CommDlgExtendedError() {
  return LastError();
}

// The hook stays for later dialogs until it is replaced; an empty one brings back the normal modal
// run.
void VlSetFileDialogHook(VlFileDialogHook hook) {
  FileHook() = std::move(hook);
}

void VlSetFolderHook(VlFolderHook hook) {
  FolderHook() = std::move(hook);
}

// The dialog pointer is borrowed: it refers to a local of DoModal and is set back to null before
// that returns normally.
struct CFileDialog::Impl {
  QFileDialog* dialog = nullptr;
  std::vector<Filter> filters;
};

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_impl(std::make_unique<Impl>()) {
  m_pParentWnd = pParentWnd;
  m_ofn.Flags = dwFlags | OFN_EXPLORER;
  m_defExt = lpszDefExt ? lpszDefExt : "";
  m_ofn.lpstrDefExt = lpszDefExt ? m_defExt.GetString() : nullptr;
  // 260 zeroed bytes, of which the copy below fills at most 259, so the text always ends in a NUL.
  m_fileBuffer.GetBufferSetLength(260);
  std::memset(m_fileBuffer.GetBuffer(260), 0, 260);
  if (lpszFileName) std::strncpy(m_fileBuffer.GetBuffer(260), lpszFileName, 259);
  m_ofn.lpstrFile = m_fileBuffer.GetBuffer(260);
  m_ofn.nMaxFile = 260;
  if (lpszFilter) {
    m_filterBuffer = lpszFilter;
    // "Text|*.txt||" becomes "Text\0*.txt\0\0". The two NULs added after the loop end the list
    // even when the caller left out the closing bars.
    for (char& c : m_filterBuffer)
      if (c == '|') c = '\0';
    m_filterBuffer.push_back('\0');
    m_filterBuffer.push_back('\0');
    // Taken after the last push_back, since growing the string may move its text.
    m_ofn.lpstrFilter = m_filterBuffer.data();
  }
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
CFileDialog::~CFileDialog() = default;

// Without a dialog this is the index stored in m_ofn. Of two filters with the same text the first
// one counts, and a text that matches none gives 1.
int CFileDialog::GetShownFilterIndex() const {
  if (!m_impl->dialog) return static_cast<int>(m_ofn.nFilterIndex);
  const QString f = m_impl->dialog->selectedNameFilter();
  for (size_t i = 0; i < m_impl->filters.size(); ++i)
    if (QtFilter(m_impl->filters[i]) == f) return static_cast<int>(i) + 1;
  return 1;
}

// Does nothing without a dialog or for an index outside 1 to the number of filters. The index is
// stored before OnTypeChange because that hook reads it.
void CFileDialog::SelectFilter(int index) {
  if (!m_impl->dialog || index < 1 || index > static_cast<int>(m_impl->filters.size())) return;
  m_impl->dialog->selectNameFilter(QtFilter(m_impl->filters[static_cast<size_t>(index) - 1]));
  // Qt tells filterSelected only for the user's choice.
  m_ofn.nFilterIndex = static_cast<DWORD>(index);
  OnTypeChange();
}

void CFileDialog::SetFolder(LPCTSTR folder) {
  if (m_impl->dialog) m_impl->dialog->setDirectory(PathToQt(folder));
}

// Reads the names from the widgets inside Qt's dialog, so it finds the list by its object name
// there. It runs the event loop while it waits, so other handlers may run during the call. The
// result is empty when no dialog is up.
std::vector<CString> CFileDialog::ListedFiles() const {
  std::vector<CString> out;
  QFileDialog* d = m_impl->dialog;
  if (!d) return out;
  auto* model = d->findChild<QFileSystemModel*>();
  QListView* view = d->findChild<QListView*>("listView");
  if (!model || !view) return out;
  // Wait for the folder to be read.
  const QString dir = d->directory().absolutePath();
  QModelIndex root = model->index(dir);
  // Both waits are bounded, so a slow folder cannot hang the call. An empty folder uses up all 100
  // rounds of the second one and then goes on.
  for (int i = 0; i < 200 && model->canFetchMore(root); ++i) {
    model->fetchMore(root);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  for (int i = 0; i < 100 && model->rowCount(root) == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // The model filters and sorts a moment after a change of filter.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 150) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QAbstractItemModel* shown = view->model();
  QModelIndex shownRoot = view->rootIndex();
  for (int r = 0; r < shown->rowCount(shownRoot); ++r) {
    const QModelIndex idx = shown->index(r, 0, shownRoot);
    if (view->isRowHidden(r)) continue;
    QModelIndex src = idx;
    // The view may show a proxy model, while isDir and fileName need an index of the file system
    // model itself.
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(shown)) src = proxy->mapToSource(idx);
    if (model->isDir(src)) continue;
    out.push_back(PathFromQt(model->fileName(src)));
  }
  // Makes the result independent of how the view sorts its rows.
  std::sort(out.begin(), out.end());
  return out;
}

// Replaces any earlier choice. With the folder at /data, "a.txt" is kept as "/data/a.txt", while a
// full path keeps its own folder. This does not end the dialog; the hook still has to answer IDOK.
void CFileDialog::Choose(const std::vector<CString>& names) {
  m_chosen.clear();
  const QString dir = m_impl->dialog ? m_impl->dialog->directory().absolutePath()
                                     : PathToQt(m_ofn.lpstrInitialDir);
  for (const CString& n : names) {
    const QString q = PathToQt(n);
    m_chosen.push_back(PathFromQt(QFileInfo(q).isAbsolute() ? q : QDir(dir).filePath(q)));
  }
}

// The pointer is taken again because the assignment may move the text. DoModal reads it once more
// after the dialog ends, so a change made while it shows also decides the extension added to a
// save.
void CFileDialog::SetDefExt(LPCTSTR lpsz) {
  m_defExt = lpsz ? lpsz : "";
  m_ofn.lpstrDefExt = m_defExt.GetString();
  if (m_impl->dialog) m_impl->dialog->setDefaultSuffix(PathToQt(lpsz));
}

// Only the last part of the name is used: "/data/a.txt" shows "a.txt" and leaves the folder as it
// is.
void CFileDialog::ShowFileName(LPCTSTR name) {
  if (m_impl->dialog && name) m_impl->dialog->selectFile(QFileInfo(PathToQt(name)).fileName());
}

INT_PTR CFileDialog::DoModal() {
  LastError() = 0;
  VlEnsureApplication();
  // Parsed on each run from m_ofn, so a filter the caller put there after construction counts.
  m_impl->filters = ParseFilters(m_ofn.lpstrFilter);
  QWidget* parent = m_pParentWnd ? VlWidgetOf(m_pParentWnd) : (AfxGetMainWnd() ? VlWidgetOf(AfxGetMainWnd()) : nullptr);
  QFileDialog dialog(parent);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // From here on the hooks and the methods that work the dialog can reach it.
  m_impl->dialog = &dialog;
  dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  if (m_bOpenFileDialog)
    dialog.setFileMode((m_ofn.Flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                       : (m_ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
  else
    dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !(m_ofn.Flags & OFN_OVERWRITEPROMPT));
  if (m_ofn.lpstrTitle) dialog.setWindowTitle(VlFrom1252(m_ofn.lpstrTitle));
  if (m_ofn.lpstrDefExt) dialog.setDefaultSuffix(PathToQt(m_ofn.lpstrDefExt));
  QStringList qtFilters;
  for (const Filter& f : m_impl->filters) qtFilters << QtFilter(f);
  if (!qtFilters.isEmpty()) {
    dialog.setNameFilters(qtFilters);
    // Brings the index into range: with three filters, 0 becomes 1 and 9 becomes 3.
    const int index = std::clamp(static_cast<int>(m_ofn.nFilterIndex), 1, static_cast<int>(qtFilters.size()));
    dialog.selectNameFilter(qtFilters[index - 1]);
    m_ofn.nFilterIndex = static_cast<DWORD>(index);
  }
  // Patterns ignore case, as the program's file names are mixed case.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  // Files that match no pattern are hidden instead of greyed, which also keeps them out of
  // ListedFiles.
  if (auto* model = dialog.findChild<QFileSystemModel*>()) model->setNameFilterDisables(false);
  if (m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir) dialog.setDirectory(PathToQt(m_ofn.lpstrInitialDir));
  // Comes after the initial folder, so a full path in lpstrFile overrides it.
  if (m_ofn.lpstrFile && *m_ofn.lpstrFile) {
    const QFileInfo start(PathToQt(m_ofn.lpstrFile));
    if (start.isAbsolute()) dialog.setDirectory(start.absolutePath());
    dialog.selectFile(start.fileName());
  }
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [this](const QString&) {
    m_ofn.nFilterIndex = static_cast<DWORD>(GetShownFilterIndex());
    OnTypeChange();
  });
  OnInitDone();

  // Cleared after OnInitDone, so names count only when chosen from here on.
  m_chosen.clear();
  int answer;
  // With a hook the dialog is shown without exec, and the names come from the hook's call to
  // Choose.
  if (FileHook()) {
    dialog.show();
    answer = FileHook()(*this);
  } else {
    answer = dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    if (answer == IDOK)
      for (const QString& f : dialog.selectedFiles()) m_chosen.push_back(PathFromQt(f));
  }
  // Must come before the pointer is cleared, as the shown filter can be read only from the dialog.
  m_ofn.nFilterIndex = static_cast<DWORD>(GetShownFilterIndex());
  m_impl->dialog = nullptr;
  if (answer != IDOK || m_chosen.empty()) return IDCANCEL;
  if (OnFileNameOK()) return IDCANCEL;

  // The framework's layout of the answer.
  std::string out;
  if (m_chosen.size() == 1) {
    // With default extension "txt", "plan" becomes "plan.txt", while "plan.v2" already has a
    // suffix and stays.
    std::string path = m_chosen[0].GetString();
    // A save without an extension gets the default one.
    if (!m_bOpenFileDialog && m_ofn.lpstrDefExt && *m_ofn.lpstrDefExt &&
        QFileInfo(PathToQt(path.c_str())).suffix().isEmpty())
      path += std::string(".") + m_ofn.lpstrDefExt;
    out = path;
    out.push_back('\0');
  } else {
    const QString dir = QFileInfo(PathToQt(m_chosen[0])).absolutePath();
    out = PathFromQt(dir).GetString();
    out.push_back('\0');
    for (const CString& c : m_chosen) {
      out += PathFromQt(QFileInfo(PathToQt(c)).fileName()).GetString();
      out.push_back('\0');
    }
  }
  // The second NUL in a row ends the list: "/d/a.txt\0\0" for one name, "/d\0a.txt\0b.txt\0\0" for
  // two. The size tested next includes it.
  out.push_back('\0');
  if (!m_ofn.lpstrFile || out.size() > m_ofn.nMaxFile) {
    LastError() = FNERR_BUFFERTOOSMALL;
    // The size the answer needs, in the buffer's first two bytes.
    if (m_ofn.lpstrFile && m_ofn.nMaxFile >= 2) {
      const WORD need = static_cast<WORD>(std::min<size_t>(out.size(), 0xFFFF));
      std::memcpy(m_ofn.lpstrFile, &need, sizeof need);
    }
    return IDCANCEL;
  }
  std::memcpy(m_ofn.lpstrFile, out.data(), out.size());
  const CString first = GetPathName();
  const int slash = first.ReverseFind('/');
  // For "/d/a.txt" the name starts at 3 and the extension at 5. For several names the offset is
  // that of the first one, just past the folder's NUL. A dot before the last slash belongs to a
  // folder and gives no extension.
  m_ofn.nFileOffset = static_cast<WORD>(m_chosen.size() == 1 ? slash + 1 : std::strlen(m_ofn.lpstrFile) + 1);
  const int dot = first.ReverseFind('.');
  m_ofn.nFileExtension = static_cast<WORD>(m_chosen.size() == 1 && dot > slash ? dot + 1 : 0);
  return IDOK;
}

// For several names this is the folder joined with the first one. The text after the first NUL is
// looked at only when multiple selection is on.
CString CFileDialog::GetPathName() const {
  if (!m_ofn.lpstrFile) return CString();
  const char* p = m_ofn.lpstrFile;
  const char* next = p + std::strlen(p) + 1;
  if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && *next) return CString(p) + "/" + next;
  return CString(p);
}

CString CFileDialog::GetFileName() const {
  const CString path = GetPathName();
  return path.Mid(path.ReverseFind('/') + 1);
}

// Counts from the last dot: "a.tar.gz" gives "gz" here and "a.tar" as the title.
CString CFileDialog::GetFileExt() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
  const CString path = GetPathName();
  const int slash = path.ReverseFind('/');
  return slash < 0 ? CString() : path.Left(slash);
}

// The position is an address inside lpstrFile, so it holds only while that buffer stays unchanged.
POSITION CFileDialog::GetStartPosition() const {
  return m_ofn.lpstrFile && *m_ofn.lpstrFile ? reinterpret_cast<POSITION>(m_ofn.lpstrFile) : nullptr;
}

// With "/d\0a\0b\0\0" the first call skips the folder and returns "/d/a", the second returns
// "/d/b" and sets pos to null. The end is found by the double NUL that DoModal writes.
CString CFileDialog::GetNextPathName(POSITION& pos) const {
  const char* base = m_ofn.lpstrFile;
  const char* p = reinterpret_cast<const char*>(pos);
  if (!p || !base) return CString();
  const char* afterFirst = base + std::strlen(base) + 1;
  // One name: the whole path, then no more.
  if (!*afterFirst) {
    pos = nullptr;
    return CString(base);
  }
  if (p == base) p = afterFirst;
  CString path = CString(base) + "/" + p;
  const char* next = p + std::strlen(p) + 1;
  pos = *next ? reinterpret_cast<POSITION>(const_cast<char*>(next)) : nullptr;
  return path;
}

// An installed hook answers before any Qt object is made, and is not given the parent.
CString VlBrowseForFolder(CWnd* pParent, LPCTSTR lpszTitle, LPCTSTR lpszStart) {
  if (FolderHook()) return FolderHook()(lpszTitle, lpszStart);
  VlEnsureApplication();
  QFileDialog dialog(pParent ? VlWidgetOf(pParent) : nullptr);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (lpszTitle) dialog.setWindowTitle(VlFrom1252(lpszTitle));
  if (lpszStart && *lpszStart) dialog.setDirectory(PathToQt(lpszStart));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return CString();
  return PathFromQt(dialog.selectedFiles().first());
}

// Bounded by the string's size, so no closing double NUL is needed, but each text must have its
// own NUL. In "Text\0*.txt\0All\0*.*\0" the second pair starts at 11 and gives "All" and "*.*". An
// empty name ends the search.
void VlGetFilterPair(const std::string& filter, int index, CString& name, CString& pattern) {
  size_t pos = 0;
  for (int pair = 1; pos < filter.size(); ++pair) {
    const size_t nameEnd = filter.find('\0', pos);
    if (nameEnd == std::string::npos || nameEnd == pos) return;
    const size_t patternEnd = filter.find('\0', nameEnd + 1);
    if (patternEnd == std::string::npos) return;
    if (pair == index) {
      name = filter.substr(pos, nameEnd - pos).c_str();
      pattern = filter.substr(nameEnd + 1, patternEnd - nameEnd - 1).c_str();
      return;
    }
    pos = patternEnd + 1;
  }
}
