/*
 * Runs the dialog in which a shape is picked from a library or from the open document.
 * OnInitDialog fills the first combo entry and lists its symbols directly, then a library worker
 * reads the other libraries while a symbol worker filters names for the grid. Both workers queue
 * posts in Workers and wake the window, and TakeWorkerPosts turns them into combo entries and grid
 * rows on the dialog's thread. The combo's item data owns the entries and the grid rows only point
 * at them, so workers must be stopped and row pointers cleared before entries are deleted. A
 * selected row leads through OnSelectionChanged to the preview symbol, and OnOK copies the shown
 * shape out as the result.
 */
#include "app/controls/SelectSymbolDlg.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "app/controls/LibraryEntry.h"
#include "app/controls/SymbolGridList.h"
#include "app/controls/SymbolPreviewCtrl.h"
#include "app/settings/Preferences.h"
#include "app/settings/ProgramFolders.h"
#include "document/PardoDoc.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "platform/ui/ListCtrl.h"
#include "platform/vllib/LibElement.h"
#include "platform/vllib/VlLibDll.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace {

// Posted to the dialog when a worker has handed something over.
constexpr UINT WM_SYMBOL_WORKER_POSTS = WM_APP + 0x137;
// A batch of rows goes over at this many names or after this long.
constexpr size_t kBatchNames = 256;
constexpr auto kBatchTime = std::chrono::milliseconds(20);

constexpr const char* kUnreadableSuffix = " (cannot be read)";

// Converts plain ASCII letters only, independent of the locale: 'a' (97) becomes 'A' (65). Other
// characters pass unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

CString UpperCopy(const CString& text) {
  CString upper = text;
  for (int i = 0; i < upper.GetLength(); ++i) upper.SetAt(i, Upper(upper[i]));
  return upper;
}

// Takes what follows the last '/': "lib/iec_a.lib" gives "iec_a.lib". A path without a slash comes
// back whole.
CString FileNameOf(const CString& path) {
  const int slash = path.ReverseFind('/');
  return slash >= 0 ? path.Mid(slash + 1) : path;
}

// The combo text of an entry: the file name, marked when unreadable.
CString EntryText(const CLibraryEntry& entry) {
  // An empty path is the mark of the document's own shapes; the same test in OnSelectionChanged
  // decides where a shape is fetched from.
  if (entry.m_strPath.IsEmpty()) return VlLookupString(IDS_LOCAL);
  CString text = CSelectSymbolDlg::LibraryComboText(entry.m_strPath);
  if (entry.unreadable) text += kUnreadableSuffix;
  return text;
}

}  // namespace

// What the workers hand to this thread, and the threads themselves.
struct CSelectSymbolDlg::Workers {
  // The kind decides which fields are filled. The post owns a new entry until AddEntry takes it
  // over, so a dropped post frees its entry along with itself.
  struct Post {
    enum Kind { kRows, kEntry, kLibrariesDone, kSymbolsDone } kind = kRows;
    unsigned generation = 0;
    std::vector<CString> names;              // kRows
    CLibraryEntry* rowsEntry = nullptr;      // kRows: the entry the rows refer to
    std::unique_ptr<CLibraryEntry> entry;    // kEntry: a new combo entry
    bool appended = false;                   // kLibrariesDone: any library appended
  };
  // A symbol source: the entry and a copy of its names.
  struct Source {
    // The worker only passes this pointer on as a tag for the rows and never reads through it; the
    // names it filters are the copy below.
    CLibraryEntry* entry;
    std::vector<CString> names;
  };

  // Set in OnInitDialog before the first worker starts, because Push reads it on the worker
  // threads without the lock.
  HWND window = nullptr;
  std::mutex lock;
  std::vector<std::unique_ptr<Post>> posts;  // under lock
  bool wakePosted = false;                   // under lock
  // Each worker has its own counter, so a stopped symbol listing does not invalidate library
  // posts. Counting starts at 1, so a post left at its default generation 0 does not match.
  std::atomic<unsigned> libraryGeneration{1};
  std::atomic<unsigned> symbolGeneration{1};
  std::thread libraryThread;
  std::thread symbolThread;
  // Taken from the workers, not yet handled (this thread only): the rows
  // go in a few batches a turn, so the dialog stays responsive.
  std::deque<std::unique_ptr<Post>> taken;
  // Set while the last started worker's final post is not yet taken.
  bool librariesPending = false;
  bool symbolsPending = false;

  // Called on the worker threads. Only the first push after a Take posts a wake message: three
  // quick pushes give one message and three queued posts. The message goes out after the lock is
  // released, so the dialog's thread does not have to wait for it in Take.
  void Push(std::unique_ptr<Post> post) {
    bool wake = false;
    {
      std::lock_guard<std::mutex> guard(lock);
      posts.push_back(std::move(post));
      wake = !wakePosted;
      wakePosted = true;
    }
    if (wake) ::PostMessage(window, WM_SYMBOL_WORKER_POSTS, 0, 0);
  }

  // Clearing the wake flag and emptying the queue happen under one lock. A push just before is in
  // the returned vector, and a push just after posts a new wake message, so no post is left lying
  // without one.
  std::vector<std::unique_ptr<Post>> Take() {
    std::lock_guard<std::mutex> guard(lock);
    wakePosted = false;
    std::vector<std::unique_ptr<Post>> taken;
    taken.swap(posts);
    return taken;
  }
};

namespace {

// A snapshot of everything the library worker needs, filled on the dialog's thread so that the
// worker does not read dialog members or the document.
struct LibraryJob {
  CString libraryFolder;
  int family = 1;  // radio index: 0 US, 1 IEC
  bool offerLocalAfterInitial = false;
  CStringArray localNames;
};

// Runs on the library worker and, through MakeLibraryEntry, on the dialog's thread. It does not
// return null: a library that cannot be listed gives an entry without names, marked unreadable.
// The caller owns the result.
CLibraryEntry* ReadLibraryEntry(const CString& path) {
  auto* entry = new CLibraryEntry;
  entry->m_strPath = path;
  CLibElementArray elements;
  if (!VlLibDll_ListLibrary(path, elements)) {
    entry->unreadable = true;
    return entry;
  }
  for (int i = 0; i < elements.GetCount(); ++i) entry->m_names.Add(elements.GetAt(i)->GetSymbolName());
  return entry;
}

// The two codes run opposite ways: family 0 is US and 1 is IEC, while kind 1 is IEC and 2 is US.
// So family 0 hides kind 1, family 1 hides kind 2, and kind 0 shows under both.
bool FamilyHidden(const CString& path, int family) {
  const int kind = CSelectSymbolDlg::ClassifyLibrary(path);
  return (family == 0 && kind == 1) || (family == 1 && kind == 2);
}

// Thread body: finds the libraries of the chosen family, reads them one by one and posts an entry
// for each. The raw pointers lead into the dialog, so the thread has to be joined before the
// dialog goes.
void RunLibraryWorker(CSelectSymbolDlg::Workers* workers, unsigned generation, LibraryJob job,
                      std::atomic<bool>* stop, std::atomic<bool>* running) {
  using Post = CSelectSymbolDlg::Workers::Post;
  CStringArray found;
  VlLibDll_ListActiveLibraries(found, job.libraryFolder);
  std::vector<CString> paths;
  for (INT_PTR i = 0; i < found.GetSize(); ++i)
    if (!FamilyHidden(found[i], job.family)) paths.push_back(found[i]);
  // Compares whole paths byte by byte, so upper case sorts before lower case: "B.lib" comes before
  // "a.lib".
  std::sort(paths.begin(), paths.end(), [](const CString& a, const CString& b) {
    return std::strcmp(a.GetString(), b.GetString()) < 0;
  });
  // Posted ahead of the libraries, so the local entry is added right after the starting library
  // that the dialog put in itself.
  if (job.offerLocalAfterInitial) {
    auto post = std::make_unique<Post>();
    post->kind = Post::kEntry;
    post->generation = generation;
    post->entry = std::make_unique<CLibraryEntry>(CString(), job.localNames);
    workers->Push(std::move(post));
  }
  bool appended = false;
  for (const CString& path : paths) {
    // Stopping takes effect between two libraries; one that is being read is finished first.
    if (stop->load()) break;
    auto post = std::make_unique<Post>();
    post->kind = Post::kEntry;
    post->generation = generation;
    post->entry.reset(ReadLibraryEntry(path));
    workers->Push(std::move(post));
    appended = true;
  }
  // Sent after a stop as well. The generation then tells the dialog to ignore it.
  auto done = std::make_unique<Post>();
  done->kind = Post::kLibrariesDone;
  done->generation = generation;
  done->appended = appended;
  workers->Push(std::move(done));
  // Must stay the last step. WaitPainting returns on this flag, and StopWorkers then relies on the
  // final post being in the queue already.
  running->store(false);
}

// Thread body: filters the copied names source by source and sends the matches over in batches. A
// batch holds rows of one entry only, since it has a single rowsEntry.
void RunSymbolWorker(CSelectSymbolDlg::Workers* workers, unsigned generation,
                     std::vector<CSelectSymbolDlg::Workers::Source> sources, CString filter,
                     std::atomic<bool>* stopSymbols, std::atomic<bool>* stopLibraries,
                     std::atomic<bool>* running) {
  using Post = CSelectSymbolDlg::Workers::Post;
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  std::unique_ptr<Post> batch;
  // Sends the batch if it has names and restarts the clock in either case, so a stretch without
  // matches does not trigger a flush on every following name.
  auto flush = [&] {
    if (batch && !batch->names.empty()) workers->Push(std::move(batch));
    batch.reset();
    last = Clock::now();
  };
  for (auto& source : sources) {
    // Both flags end the listing, because a stop of all workers raises the library flag first.
    // That flag must therefore be clear again before a new symbol worker starts.
    if (stopSymbols->load() || stopLibraries->load()) break;
    for (const CString& name : source.names) {
      if (stopSymbols->load() || stopLibraries->load()) break;
      if (CSelectSymbolDlg::MatchFilter(filter, name)) {
        if (!batch) {
          batch = std::make_unique<Post>();
          batch->generation = generation;
          batch->rowsEntry = source.entry;
        }
        batch->names.push_back(name);
      }
      // The time is checked for each name, matching or not, so a few matches in a long library
      // still appear early instead of waiting for 256 of them.
      if ((batch && batch->names.size() >= kBatchNames) || Clock::now() - last >= kBatchTime) flush();
    }
    // The next source has another entry, so its rows may not join this batch.
    flush();
  }
  auto done = std::make_unique<Post>();
  done->kind = Post::kSymbolsDone;
  done->generation = generation;
  workers->Push(std::move(done));
  running->store(false);
}

}  // namespace

BEGIN_MESSAGE_MAP(CSelectSymbolDlg, CDialog)
  ON_WM_DESTROY()
  ON_NOTIFY(NM_DBLCLK, IDC_SHAPE_LIST, OnListDblClk)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_SHAPE_LIST, OnListItemChanged)
  ON_CONTROL(EN_CHANGE, IDC_SYMBOL_FILTER, OnFilterChanged)
  ON_CONTROL(CBN_SELENDOK, IDC_LIBRARY_COMBO, OnLibrarySelected)
  ON_CONTROL(BN_CLICKED, IDC_ALL_LIBRARIES, OnAllLibraries)
  ON_CONTROL(BN_CLICKED, IDC_US_LIBRARIES, OnLibraryFamily)
  ON_CONTROL(BN_CLICKED, IDC_IEC_LIBRARIES, OnLibraryFamily)
  ON_CONTROL(BN_CLICKED, IDC_NEXT_SUBSHAPE, OnNext)
  ON_CONTROL(BN_CLICKED, IDC_PREVIOUS_SUBSHAPE, OnPrevious)
  ON_MESSAGE(WM_SYMBOL_WORKER_POSTS, OnWorkerPosts)
END_MESSAGE_MAP()

CSelectSymbolDlg::CSelectSymbolDlg(CWnd* pParent)
    : CDialog(IDD_SELECT_SYMBOL, pParent),
      m_pPreview(std::make_unique<CSymbolPreviewCtrl>()),
      m_pGrid(std::make_unique<CSymbolGridList>()),
      m_pScratchShape(std::make_unique<CShape>()),
      m_workers(std::make_unique<Workers>()) {}

CSelectSymbolDlg::~CSelectSymbolDlg() {
  // A dialog that never ran its destroy handling still must not leave a
  // thread behind that reads it.
  StopAllWorkers();
  // The preview still points at the symbol and its shape, so it is detached here, before the
  // members that hold them are destroyed.
  FreeResult();
  DeleteEntries();
}

void CSelectSymbolDlg::SeedFromPreferences(const CPreferences& preferences) {
  m_strLibrary = preferences.PreveredLibrary;
  m_strShapeName = preferences.PlacePartShapeName;
  m_nSubShape = preferences.PlacePartSubShapeNum;
  m_bListAll = preferences.PlacePartListAll != 0;
  m_nLibSelectType = preferences.LibSelectType;
}

// Meant for after OK: FillInitialEntry may have emptied m_strLibrary, and only OnOK writes the
// chosen values back into these members.
void CSelectSymbolDlg::StoreIntoPreferences(CPreferences& preferences) const {
  preferences.PreveredLibrary = m_strLibrary;
  preferences.PlacePartShapeName = m_strShapeName;
  preferences.PlacePartSubShapeNum = m_nSubShape;
  preferences.PlacePartListAll = m_bListAll ? 1 : 0;
  preferences.LibSelectType = m_nLibSelectType;
}

// Ownership passes to the caller. The member is cleared, so FreeResult does not delete the shape
// again and a second call returns null.
std::unique_ptr<CShape> CSelectSymbolDlg::TakeResultShape() {
  std::unique_ptr<CShape> shape(m_pResultShape);
  m_pResultShape = nullptr;
  return shape;
}

INT_PTR CSelectSymbolDlg::DoModal() {
  delete m_pResultShape;
  m_pResultShape = nullptr;
  // Keeps the change handlers quiet while the controls are created and filled; OnInitDialog sets
  // it again at its end.
  m_initialised = false;
  return CDialog::DoModal();
}

LRESULT CSelectSymbolDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CDialog::WindowProc(message, wParam, lParam);
}

// --- Pure helpers ---

int CSelectSymbolDlg::ClassifyLibrary(const CString& path) {
  // Only the start of the file name counts, in either case: "lib/iec_gates.lib" becomes
  // "IEC_GATES.LIB" and gives 1, "us_ttl.lib" gives 2. Folder names have no influence.
  const CString name = UpperCopy(FileNameOf(path));
  if (name.Left(3) == "IEC") return 1;
  if (name.Left(2) == "US") return 2;
  return 0;
}

CString CSelectSymbolDlg::LibraryComboText(const CString& path) { return FileNameOf(path); }

// Walks the name once while i marks the place in the filter; it matches when the filter is used
// up. "74*4" on "74LS04": '7' and '4' bring i to 2, the star swallows 'L', 'S' and '0', and the
// last '4' moves i to 4, the filter's length. An empty filter matches each name.
BOOL CSelectSymbolDlg::MatchFilter(const CString& filter, const CString& name) {
  const CString p = UpperCopy(filter);
  const CString n = UpperCopy(name);
  const int m = p.GetLength();
  int i = 0;
  for (int k = 0; k < n.GetLength(); ++k) {
    const char c = n[k];
    if (i >= m) break;  // the rest of the name is not looked at
    // A star right behind a backslash stands for itself and does not open a wildcard.
    const bool escapedStar = p[i] == '*' && i > 0 && p[i - 1] == '\\';
    if (p[i] != '*' || escapedStar) {
      // A backslash in the filter lets a '?' or '*' in the name be asked for literally. "A\*" on
      // "A*1": 'A' moves i to 1, then '*' equals the character behind the backslash and i goes to
      // 3, the end of the filter.
      if ((c == '?' || c == '*') && p[i] == '\\' && i < m - 1) {
        if (c != p[i + 1]) return FALSE;
        i += 2;
      } else {
        if (c != p[i] && p[i] != '?') return FALSE;
        i += 1;
      }
    } else {
      while (i < m - 1 && p[i + 1] == '*') ++i;
      // The star's run ends at the first name character equal to the filter character behind it,
      // and both are used up together. Otherwise i stays on the star and the name character is
      // swallowed; a star at the end is done after one character.
      if (i < m - 1 && p[i + 1] == c)
        i += 2;
      else if (i == m - 1)
        i += 1;
    }
  }
  return i >= m;
}

// --- Data exchange and set-up ---

void CSelectSymbolDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PREVIEWDISP, *m_pPreview);
  DDX_Text(pDX, IDC_SYMBOL_FILTER, m_strFilter);
  // The index counts combo entries; -1 stands for no selection, which EntryAt and
  // StartSymbolWorker turn into nothing to list.
  DDX_CBIndex(pDX, IDC_LIBRARY_COMBO, m_nLibrary);
  int family = m_nLibraryFamily;
  DDX_Radio(pDX, IDC_US_LIBRARIES, family);
  m_nLibraryFamily = family;
  // The check box is exchanged through an int and brought back to a plain yes or no.
  int all = m_bAllLibraries ? 1 : 0;
  DDX_Check(pDX, IDC_ALL_LIBRARIES, all);
  m_bAllLibraries = all != 0;
}

BOOL CSelectSymbolDlg::OnInitDialog() {
  m_initialised = false;
  // Preference value 2 selects the US radio, index 0; other values fall to IEC, index 1.
  m_nLibraryFamily = m_nLibSelectType == 2 ? 0 : 1;
  m_bAllLibraries = m_bListAll;
  // The workers post to this handle, so it has to be known before StartLibraryWorker.
  m_workers->window = GetSafeHwnd();
  CDialog::OnInitDialog();
  m_pGrid->SubclassDlgItem(IDC_SHAPE_LIST, this);
  CListCtrl* list = m_pGrid->GetListCtrl();
  CRect client(0, 0, 0, 0);
  if (list != nullptr) list->GetClientRect(&client);
  m_pGrid->InsertColumn(0, "Shape name", LVCFMT_LEFT, client.Width() - 15);
  m_pGrid->SetEditMode(0);
  m_pGrid->SetSortMode(2);
  m_pGrid->SetDragDropMode(0, 0);
  if (CWnd* next = GetDlgItem(IDC_NEXT_SUBSHAPE)) next->ShowWindow(SW_HIDE);
  if (CWnd* previous = GetDlgItem(IDC_PREVIOUS_SUBSHAPE)) previous->ShowWindow(SW_HIDE);
  EnableCombo();
  UpdateData(FALSE);
  // Comes before the library worker starts: it may empty m_strLibrary, which StartLibraryWorker
  // reads to decide whether the local entry still has to be added, and its own entry should be the
  // first in the combo.
  FillInitialEntry();
  StartLibraryWorker();
  EnableSelect();
  // From here on changes of the controls count as the user's; those caused by the set-up above
  // were ignored.
  m_initialised = true;
  return TRUE;
}

// Uses each shape's own name rather than its map key, in the order of the map. Values that are not
// shapes are skipped, and without a document the list stays empty.
void CSelectSymbolDlg::CollectLocalShapeNames(CStringArray& names) const {
  names.RemoveAll();
  if (m_pDocument == nullptr) return;
  const CMapStringToOb& shapes = m_pDocument->GetShapeMap();
  POSITION pos = shapes.GetStartPosition();
  while (pos != nullptr) {
    CString key;
    CObject* value = nullptr;
    shapes.GetNextAssoc(pos, key, value);
    if (auto* shape = dynamic_cast<CShape*>(value)) names.Add(shape->GetName());
  }
}

CLibraryEntry* CSelectSymbolDlg::MakeLibraryEntry(const CString& path) const {
  return ReadLibraryEntry(path);
}

// On success the combo's item data owns the entry, and DeleteEntries frees it. On failure the
// unique_ptr still holds the entry and frees it on return; the result is then -1.
int CSelectSymbolDlg::AddEntry(std::unique_ptr<CLibraryEntry> entry) {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_LIBRARY_COMBO));
  if (combo == nullptr) return -1;
  const int index = combo->AddString(EntryText(*entry));
  if (index < 0) return -1;
  combo->SetItemDataPtr(index, entry.release());
  return index;
}

// Null for an index outside the combo, including the -1 of an empty selection. The entry stays
// owned by the combo.
CLibraryEntry* CSelectSymbolDlg::EntryAt(int index) const {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_LIBRARY_COMBO));
  if (combo == nullptr || index < 0 || index >= combo->GetCount()) return nullptr;
  return static_cast<CLibraryEntry*>(combo->GetItemDataPtr(index));
}

void CSelectSymbolDlg::FillInitialEntry() {
  // A remembered library that the chosen family hides is given up: an "IEC..." file under the US
  // radio, or a "US..." file under IEC. The local entry then takes its place if it is offered.
  const int kind = m_strLibrary.IsEmpty() ? 0 : ClassifyLibrary(m_strLibrary);
  if ((kind == 1 && m_nLibraryFamily == 0) || (kind == 2 && m_nLibraryFamily == 1)) m_strLibrary.Empty();
  if (!m_strLibrary.IsEmpty()) {
    std::unique_ptr<CLibraryEntry> entry(MakeLibraryEntry(m_strLibrary));
    m_strShownLibrary = LibraryComboText(m_strLibrary);
    AddEntry(std::move(entry));
  } else if (m_bOfferLocal) {
    CStringArray names;
    CollectLocalShapeNames(names);
    AddEntry(std::make_unique<CLibraryEntry>(CString(), names));
    m_strShownLibrary.Empty();
  }
  m_nLibrary = 0;
  // The first listing runs here, before the dialog shows.
  m_pGrid->DeleteAllItems();
  std::vector<CLibraryEntry*> entries;
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_LIBRARY_COMBO));
  const int count = combo != nullptr ? combo->GetCount() : 0;
  if (!m_bAllLibraries) {
    if (CLibraryEntry* entry = EntryAt(m_nLibrary)) entries.push_back(entry);
  } else {
    // Only the entries present so far are listed; LibrariesListed starts a full listing once the
    // worker has added the rest.
    for (int i = 0; i < count; ++i)
      if (CLibraryEntry* entry = EntryAt(i)) entries.push_back(entry);
  }
  for (CLibraryEntry* entry : entries) {
    std::vector<CString> names;
    for (INT_PTR i = 0; i < entry->m_names.GetSize(); ++i)
      if (MatchFilter(m_strFilter, entry->m_names[i])) names.push_back(entry->m_names[i]);
    InsertRows(names, entry);
  }
  // If the remembered name is missing or filtered out, the first row is taken.
  int row = m_pGrid->FindExact(0, 0, m_strShapeName, FALSE);
  if (row < 0) row = 0;
  m_pGrid->DeselectAll();
  m_pGrid->SetItemSelected(row, TRUE);
  m_pGrid->EnsureVisible(row, 0, FALSE);
  m_nShownSubShape = m_nSubShape;
  // Called directly, because OnListItemChanged ignores row changes that the dialog makes itself.
  OnSelectionChanged();
  UpdateData(FALSE);
}

// --- Workers ---

BOOL CSelectSymbolDlg::IsListing() const {
  // The running flags drop as soon as the threads end. The pending flags stay set until the final
  // posts are handled, so this answers no only when the results have arrived in the controls too.
  return m_bListingLibraries.load() || m_bListingSymbols.load() || m_workers->librariesPending ||
         m_workers->symbolsPending;
}

void CSelectSymbolDlg::StartLibraryWorker() {
  // The previous thread has to be joined first: assigning to a std::thread that is still joinable
  // ends the program.
  if (m_workers->libraryThread.joinable()) m_workers->libraryThread.join();
  LibraryJob job;
  // The settings are read here, on this thread; the worker only lists.
  job.libraryFolder = VlLibDll_GetLibraryPath(VlProgramDir() + "Library");
  job.family = m_nLibraryFamily;
  job.offerLocalAfterInitial = m_bOfferLocal && !m_strLibrary.IsEmpty();
  if (job.offerLocalAfterInitial) CollectLocalShapeNames(job.localNames);
  m_bStopLibraries = false;
  // Raised before the thread exists. If the worker raised it itself, a stop right after the start
  // could find it clear and not wait with painting.
  m_bListingLibraries = true;
  m_workers->librariesPending = true;
  const unsigned generation = m_workers->libraryGeneration.load();
  m_workers->libraryThread = std::thread(RunLibraryWorker, m_workers.get(), generation,
                                         std::move(job), &m_bStopLibraries, &m_bListingLibraries);
}

// Lists the chosen entry, or all entries, afresh with the current filter. Callers stop the
// previous symbol worker first, so the join here does not block and its leftover rows are stale.
void CSelectSymbolDlg::StartSymbolWorker() {
  if (m_workers->symbolThread.joinable()) m_workers->symbolThread.join();
  m_pGrid->DeleteAllItems();
  // The worker gets copies: it never reads an entry the dialog may delete.
  std::vector<Workers::Source> sources;
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_LIBRARY_COMBO));
  const int count = combo != nullptr ? combo->GetCount() : 0;
  auto add = [&](CLibraryEntry* entry) {
    if (entry == nullptr) return;
    Workers::Source source{entry, {}};
    source.names.reserve(static_cast<size_t>(entry->m_names.GetSize()));
    for (INT_PTR i = 0; i < entry->m_names.GetSize(); ++i) source.names.push_back(entry->m_names[i]);
    sources.push_back(std::move(source));
  };
  if (!m_bAllLibraries) {
    // With nothing selected no source is added. The worker then sends only its final post, whose
    // handling clears the preview.
    if (m_nLibrary >= 0 && m_nLibrary < count) add(EntryAt(m_nLibrary));
  } else {
    for (int i = 0; i < count; ++i) add(EntryAt(i));
  }
  m_bStopSymbols = false;
  m_bListingSymbols = true;
  m_workers->symbolsPending = true;
  const unsigned generation = m_workers->symbolGeneration.load();
  m_workers->symbolThread =
      std::thread(RunSymbolWorker, m_workers.get(), generation, std::move(sources), m_strFilter,
                  &m_bStopSymbols, &m_bStopLibraries, &m_bListingSymbols);
}

void CSelectSymbolDlg::WaitPainting(const std::atomic<bool>& running) {
  // The workers never wait for this thread, so the wait ends by itself;
  // meanwhile the dialog keeps its picture, and nothing else runs.
  while (running.load()) {
    // UpdateWindow paints at once without fetching queued messages, so no handler can start a
    // worker or change entries in the middle of the wait.
    if (GetSafeHwnd() != nullptr) UpdateWindow();
    if (m_pPreview->GetSafeHwnd() != nullptr) m_pPreview->UpdateWindow();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void CSelectSymbolDlg::StopSymbolWorker() {
  m_bStopSymbols = true;
  // Makes stale what is still queued, in posts as well as in taken, so rows of the old listing
  // cannot slip into the next one.
  ++m_workers->symbolGeneration;
  WaitPainting(m_bListingSymbols);
  if (m_workers->symbolThread.joinable()) m_workers->symbolThread.join();
  // The final post will now be dropped for its generation, so the flag must be cleared here or
  // IsListing would stay true.
  m_workers->symbolsPending = false;
}

void CSelectSymbolDlg::StopWorkers() {
  StopSymbolWorker();
  // The library list is short work: it is finished, not cut off, so the
  // combo ends complete.
  WaitPainting(m_bListingLibraries);
  if (m_workers->libraryThread.joinable()) m_workers->libraryThread.join();
  // Runs after the join, so the final library post is included. With mayList clear no new symbol
  // worker is started behind the caller's back; the callers start their own or close the dialog.
  TakeWorkerPosts(false);
}

void CSelectSymbolDlg::StopAllWorkers() {
  // The flag is raised before the wait for the symbol worker, so both threads wind down at the
  // same time.
  m_bStopLibraries = true;
  ++m_workers->libraryGeneration;
  StopSymbolWorker();
  WaitPainting(m_bListingLibraries);
  if (m_workers->libraryThread.joinable()) m_workers->libraryThread.join();
  // The library worker's final post is discarded below, so nothing else would clear this flag.
  m_workers->librariesPending = false;
  // Late results go with their owners.
  m_workers->Take();
  m_workers->taken.clear();
}

LRESULT CSelectSymbolDlg::OnWorkerPosts(WPARAM, LPARAM) {
  TakeWorkerPosts(true);
  return 0;
}

// Handles the posts in the order they came, which puts the entries into the combo before the final
// library post is acted on.
void CSelectSymbolDlg::TakeWorkerPosts(bool mayList) {
  for (auto& post : m_workers->Take()) m_workers->taken.push_back(std::move(post));
  // A turn of the loop inserts about one batch of rows; the rest waits for
  // the next turn. Called to finish (mayList clear), it takes everything.
  size_t inserted = 0;
  while (!m_workers->taken.empty()) {
    using Post = Workers::Post;
    // Checked between posts, so a batch is not split. With batches of 200 rows the second still
    // goes in, making 400, and the third waits for the message posted here.
    if (mayList && inserted >= kBatchNames) {
      ::PostMessage(GetSafeHwnd(), WM_SYMBOL_WORKER_POSTS, 0, 0);
      return;
    }
    std::unique_ptr<Post> post = std::move(m_workers->taken.front());
    m_workers->taken.pop_front();
    const bool library = post->kind == Post::kEntry || post->kind == Post::kLibrariesDone;
    // Read anew for each post, since handling a finished library list may restart the symbol
    // worker and make later row posts in this same loop stale.
    const unsigned current =
        library ? m_workers->libraryGeneration.load() : m_workers->symbolGeneration.load();
    if (post->generation != current) continue;  // stopped since: dropped and freed
    switch (post->kind) {
      case Post::kRows:
        InsertRows(post->names, post->rowsEntry);
        inserted += post->names.size();
        break;
      case Post::kEntry:
        AddEntry(std::move(post->entry));
        break;
      case Post::kLibrariesDone:
        m_workers->librariesPending = false;
        // If no library was appended there is nothing new to list, and only the combo selection is
        // restored.
        LibrariesListed(mayList && post->appended);
        break;
      case Post::kSymbolsDone:
        m_workers->symbolsPending = false;
        // Starting a listing empties the grid without touching the preview. If no name matched,
        // this call finds no selected row and clears the preview.
        OnSelectionChanged();
        break;
    }
  }
}

// The entry pointer is stored with the row, and OnSelectionChanged uses it to find the library. A
// row that lands at index 0 is selected and shown at once, so the preview does not wait for the
// end of the listing.
void CSelectSymbolDlg::InsertRows(const std::vector<CString>& names, CLibraryEntry* entry) {
  for (const CString& name : names) {
    if (m_pGrid->InsertItem(m_pGrid->GetItemCount(), name, entry) == 0) {
      m_pGrid->DeselectAll();
      m_pGrid->SetItemSelected(0, TRUE);
      OnSelectionChanged();
    }
  }
}

void CSelectSymbolDlg::LibrariesListed(bool mayList) {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_LIBRARY_COMBO));
  if (combo == nullptr) return;
  bool listed = false;
  // No starting entry existed and exactly one library turned up, so it is selected and listed
  // without the user having to choose it.
  if (mayList && combo->GetCount() == 1 && !m_bOfferLocal && m_strLibrary.IsEmpty()) {
    combo->SetCurSel(0);
    m_nLibrary = 0;
    StopSymbolWorker();
    StartSymbolWorker();
    listed = true;
  }
  // The entry to show again: by its combo text, or by the file name of a
  // full path handed in.
  if (combo->SelectString(-1, m_strShownLibrary) < 0 && m_strShownLibrary.Find('/') >= 0)
    combo->SelectString(-1, LibraryComboText(m_strShownLibrary));
  // "All :" at the start listed only the first entry: list them all now.
  if (mayList && !listed && m_bAllLibraries) {
    StopSymbolWorker();
    StartSymbolWorker();
  }
}

// Needs the window, as the entries hang on the combo. The workers must be stopped and their posts
// dropped first, or a late batch would bring rows pointing at deleted entries.
void CSelectSymbolDlg::DeleteEntries() {
  auto* combo = GetSafeHwnd() != nullptr ? static_cast<CComboBox*>(GetDlgItem(IDC_LIBRARY_COMBO))
                                         : nullptr;
  if (combo == nullptr) return;
  // The rows may outlive the entries for a while. OnSelectionChanged tests their pointer only for
  // null, so it has to be null before the entries go.
  for (int row = 0; row < m_pGrid->GetItemCount(); ++row) m_pGrid->SetItemInfo(row, nullptr);
  for (int i = 0; i < combo->GetCount(); ++i) {
    delete static_cast<CLibraryEntry*>(combo->GetItemDataPtr(i));
    combo->SetItemDataPtr(i, nullptr);
  }
  combo->ResetContent();
}

// --- Selection and preview ---

void CSelectSymbolDlg::EnableSelect() {
  if (CWnd* select = GetDlgItem(IDOK))
    select->EnableWindow(m_pPreviewSymbol != nullptr && m_pPreviewSymbol->GetShape() != nullptr);
}

void CSelectSymbolDlg::EnableCombo() {
  if (CWnd* combo = GetDlgItem(IDC_LIBRARY_COMBO)) combo->EnableWindow(!m_bAllLibraries);
  if (CWnd* label = GetDlgItem(IDC_LIBRARY_LABEL)) label->EnableWindow(!m_bAllLibraries);
}

// Compares the entry pointers instead of the texts, so two entries with the same file name are
// kept apart.
void CSelectSymbolDlg::SelectLibraryEntry(const CLibraryEntry* entry) {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_LIBRARY_COMBO));
  if (combo == nullptr) return;
  for (int i = 0; i < combo->GetCount(); ++i) {
    if (combo->GetItemDataPtr(i) == entry) {
      combo->SetCurSel(i);
      return;
    }
  }
}

// Brings the preview in line with the first selected row. Callers may repeat it freely, since a
// shape that is already shown is left alone.
void CSelectSymbolDlg::OnSelectionChanged() {
  CWnd* next = GetDlgItem(IDC_NEXT_SUBSHAPE);
  CWnd* previous = GetDlgItem(IDC_PREVIOUS_SUBSHAPE);
  const int row = m_pGrid->GetFirstSelectedItem();
  if (row < 0) {
    // The preview lets go of the symbol's parts and pins before the symbol is deleted.
    ShowPart(FALSE);
    delete m_pPreviewSymbol;
    m_pPreviewSymbol = nullptr;
    m_pCurrentPart = nullptr;
    if (next) next->ShowWindow(SW_HIDE);
    if (previous) previous->ShowWindow(SW_HIDE);
    m_pShownShape = nullptr;
    EnableSelect();
    return;
  }
  auto* entry = static_cast<CLibraryEntry*>(m_pGrid->GetItemInfo(row));
  if (entry == nullptr) return;  // its entry went with a family change
  const CString name = m_pGrid->GetItemText(row, 0);
  // Same library path and same name, case ignored: nothing is reloaded and the gate reached with
  // Next or Previous stays. OnOK depends on this, because a reload there would fall back to the
  // first gate. For local shapes both paths are empty.
  if (m_pShownShape != nullptr && entry->m_strPath == m_strShownLibrary &&
      name.CompareNoCase(m_pShownShape->GetName()) == 0) {
    EnableSelect();
    return;
  }
  SelectLibraryEntry(entry);
  CShape* shape = nullptr;
  std::unique_ptr<CShape> loaded;
  if (!entry->m_strPath.IsEmpty()) {
    // Read into a shape of its own: the preview still shows the old one,
    // which goes only once the new one is there.
    loaded = std::make_unique<CShape>();
    // If loading fails, the previous shape stays in the preview with its symbol intact.
    if (!m_converter.LoadSymbol(entry->m_strPath, name, *loaded)) return;
  } else {
    shape = m_pDocument != nullptr ? m_pDocument->FindShape(name) : nullptr;
    if (shape == nullptr) return;
  }
  // The order matters: the preview is detached, then the symbol built on the old shape is deleted,
  // and only then does the assignment to m_pScratchShape free that shape.
  ShowPart(FALSE);
  delete m_pPreviewSymbol;
  m_pPreviewSymbol = nullptr;
  m_pCurrentPart = nullptr;
  if (loaded) {
    m_pScratchShape = std::move(loaded);
    shape = m_pScratchShape.get();
    m_strShownLibrary = entry->m_strPath;
  } else {
    m_strShownLibrary.Empty();
  }
  m_pPreviewSymbol = new CSymbol(shape, m_pDocument);
  // A symbol without parts has no current part; ShowPart then shows nothing and StepSubShape does
  // nothing.
  m_pCurrentPart = m_pPreviewSymbol->GetPartCount() > 0 ? m_pPreviewSymbol->GetPart(0) : nullptr;
  m_pShownShape = shape;
  m_nShownSubShape = 0;
  ShowPart(TRUE);
  const bool severalGates = m_pPreviewSymbol->GetPartCount() > 1;
  if (next) {
    next->ShowWindow(severalGates ? SW_SHOW : SW_HIDE);
    next->EnableWindow(TRUE);
  }
  if (previous) {
    previous->ShowWindow(severalGates ? SW_SHOW : SW_HIDE);
    // The first gate is shown, so there is nothing before it.
    previous->EnableWindow(FALSE);
  }
  EnableSelect();
}

void CSelectSymbolDlg::ShowPart(BOOL show) {
  // Gathers the attributes of the part's pins and of the shape pins behind them. It stays empty
  // when the preview is being cleared.
  CObArray objects;
  if (show && m_pCurrentPart != nullptr) {
    for (int p = 0; p < m_pCurrentPart->GetPartPinCount(); ++p) {
      CSymbolPartPin* pin = m_pCurrentPart->GetPartPin(p);
      if (pin == nullptr) continue;
      for (int a = 0; a < pin->GetAttributeCount(); ++a) objects.Add(pin->GetAttribute(a));
      if (CShapePin* shapePin = pin->GetShapePin())
        for (int a = 0; a < shapePin->GetAttributeCount(); ++a) objects.Add(shapePin->GetAttribute(a));
    }
    m_pPreview->SetObjects(objects);
    m_pPreview->SetShownObject(m_pCurrentPart->GetSubShape());
    m_pPreview->SetShape(m_pShownShape);
    // The how-manieth gate of its kind the shown part is.
    int repetition = 0;
    // Counts the earlier parts with the same subshape. For parts with the subshapes A, A, B, B and
    // the fourth one shown, one B comes before it, so the repetition is 1.
    for (int k = 0; k < m_pPreviewSymbol->GetPartCount(); ++k) {
      CSymbolPart* part = m_pPreviewSymbol->GetPart(k);
      if (part == m_pCurrentPart) break;
      if (part != nullptr && part->GetSubShape() == m_pCurrentPart->GetSubShape()) ++repetition;
    }
    m_pPreview->SetShownRepetition(repetition);
  } else {
    m_pPreview->SetObjects(objects);
    m_pPreview->SetShownObject(nullptr);
    m_pPreview->SetShape(nullptr);
    // The shown gate is no object to fit.
    m_pPreview->SetObjects(objects);
  }
  if (m_pPreview->GetSafeHwnd() != nullptr)
    m_pPreview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Next and Previous walk the gates of the package in part order: the
// gates of each kind, then those of the next kind.
void CSelectSymbolDlg::StepSubShape(bool forward) {
  // Nothing to step through without a symbol and a current part.
  if (m_pPreviewSymbol == nullptr || m_pCurrentPart == nullptr) return;
  const int count = m_pPreviewSymbol->GetPartCount();
  int slot = -1;
  for (int k = 0; k < count; ++k)
    if (m_pPreviewSymbol->GetPart(k) == m_pCurrentPart) slot = k;
  // With four gates and the third shown, slot is 2 and Next aims at 3. That is the last one, so
  // the Next button is disabled and Previous enabled. A target outside 0 to 3 leaves everything as
  // it is.
  const int target = forward ? slot + 1 : slot - 1;
  if (slot < 0 || target < 0 || target >= count || m_pPreviewSymbol->GetPart(target) == nullptr)
    return;
  // m_nShownSubShape is left alone here; OnOK works it out from the current part.
  m_pCurrentPart = m_pPreviewSymbol->GetPart(target);
  m_pShownShape = m_pPreviewSymbol->GetShape();
  if (CWnd* next = GetDlgItem(IDC_NEXT_SUBSHAPE)) next->EnableWindow(target < count - 1);
  if (CWnd* previous = GetDlgItem(IDC_PREVIOUS_SUBSHAPE)) previous->EnableWindow(target > 0);
  ShowPart(TRUE);
}

void CSelectSymbolDlg::OnNext() { StepSubShape(true); }

void CSelectSymbolDlg::OnPrevious() { StepSubShape(false); }

// --- Notifications ---

void CSelectSymbolDlg::OnListItemChanged(NMHDR*, LRESULT*) {
  // The dialog's own row changes run the selection handling themselves.
  if (m_pGrid->Quiet()) return;
  OnSelectionChanged();
}

// Acts like the OK button, so the result may be null here too if no shape is shown.
void CSelectSymbolDlg::OnListDblClk(NMHDR*, LRESULT* pResult) {
  OnOK();
  if (pResult != nullptr) *pResult = 1;
}

void CSelectSymbolDlg::OnFilterChanged() {
  // Filling the edit during set-up also reports a change; it must not start a listing.
  if (!m_initialised) return;
  // Stopped before the filter changes under it.
  StopWorkers();
  UpdateData(TRUE);
  StartSymbolWorker();
}

void CSelectSymbolDlg::OnLibrarySelected() {
  if (!m_initialised) return;
  StopWorkers();
  UpdateData(TRUE);
  StartSymbolWorker();
}

void CSelectSymbolDlg::OnAllLibraries() {
  if (!m_initialised) return;
  StopWorkers();
  UpdateData(TRUE);
  // Follows UpdateData, because it reads the check box state from m_bAllLibraries.
  EnableCombo();
  StartSymbolWorker();
}

void CSelectSymbolDlg::OnLibraryFamily() {
  if (!m_initialised) return;
  // Cuts the library worker off instead of letting it finish: its entries belong to the old
  // family, and those in the combo are about to be deleted.
  StopAllWorkers();
  UpdateData(TRUE);
  DeleteEntries();
  // Has to come before the symbol worker, as it clears the library stop flag that the symbol
  // worker watches too.
  StartLibraryWorker();
  // The combo is empty at this point, so this only clears the grid and, through the final post,
  // the preview. Library posts are handled after this handler returns.
  StartSymbolWorker();
}

// --- Ending ---

void CSelectSymbolDlg::FreeResult() {
  if (m_pPreview) {
    // The preview drops its pointers before the symbol they lead into is deleted.
    m_pPreview->SetObjects(CObArray());
    m_pPreview->SetShownObject(nullptr);
    m_pPreview->SetShape(nullptr);
  }
  delete m_pPreviewSymbol;
  m_pPreviewSymbol = nullptr;
  m_pCurrentPart = nullptr;
  delete m_pResultShape;
  m_pResultShape = nullptr;
}

void CSelectSymbolDlg::OnOK() {
  // After this no worker changes the grid, so the selection read next is final.
  StopWorkers();
  OnSelectionChanged();
  // Kept even when no shape is shown; the other outputs below are written only with a shape.
  m_nLibSelectType = IsDlgButtonChecked(IDC_IEC_LIBRARIES) ? 1 : 2;
  delete m_pResultShape;
  m_pResultShape = nullptr;
  if (m_pPreviewSymbol != nullptr && m_pPreviewSymbol->GetShape() != nullptr) {
    CShape* shown = m_pPreviewSymbol->GetShape();
    // A deep copy, because the shown shape belongs to the scratch shape or the document, and the
    // result must not depend on either.
    m_pResultShape = new CShape;
    m_pResultShape->CopyFrom(*shown);
    if (m_pCurrentPart != nullptr) {
      // Turns the shown part into its gate index. If the shape does not know the subshape, the
      // earlier index stays.
      const int index = shown->GetSubShapeIndex(m_pCurrentPart->GetSubShape());
      if (index >= 0) m_nShownSubShape = index;
    }
    // Empty when the shape came from the document.
    m_strLibrary = m_strShownLibrary;
    m_strShapeName = m_pResultShape->GetName();
    m_nSubShape = m_nShownSubShape;
    m_bListAll = m_bAllLibraries;
  }
  EndDialog(IDOK);
}

void CSelectSymbolDlg::OnCancel() {
  StopWorkers();
  CDialog::OnCancel();
}

void CSelectSymbolDlg::OnDestroy() {
  // Must run while the window and its controls still exist: the workers post to the window, and
  // DeleteEntries reaches the entries through the combo. In the destructor that route is gone once
  // the window is.
  StopAllWorkers();
  ShowPart(FALSE);
  DeleteEntries();
  CDialog::OnDestroy();
}
