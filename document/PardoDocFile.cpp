// The document as the framework sees it: title, modified flag, new, open,
// import, save, export and the backup copy.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "app/services/ShellServices.h"
#include "app/settings/Preferences.h"
#include "app/settings/TextLog.h"
#include "document/DesignFileIO.h"
#include "document/DesignFormats.h"
#include "document/PardoDoc.h"
#include "document/VorlantSaveFileDialog.h"
#include "model/DocVariant.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"
#include "platform/qsgen/DesignManager.h"
#include "platform/qsgen/PathHelpers.h"
#include "platform/qsgen/Registry.h"
#include "platform/storage/CompoundFile.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "resources/Resource.h"
#include "sheet/Sheet.h"

namespace {

constexpr const char* kDesignExtension = ".QSSCH";
constexpr const char* kBackupExtension = ".vlBak";
constexpr DWORD kSaveNameLength = 256;

CString Loaded(UINT id, const char* fallback) {
  CString text;
  if (!text.LoadString(id)) text = fallback;
  return text;
}

CString Shown(const char* path) { return VlPathDisplayText(path); }

// An existing file that cannot be written: no write permission for this
// user, or none for anyone (the read-only mark, which even the super-user
// respects here). Replacing it by rename would otherwise succeed silently.
bool IsUnwritableFile(const char* path) {
  struct stat st {};
  if (::stat(path, &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) return true;
  return (st.st_mode & 0222) == 0 || ::access(path, W_OK) != 0;
}

// Copies source to target through a temporary file beside target renamed
// over it, keeping source's permissions: a copy that fails on the way
// leaves an older target as it was and no temporary file.
bool CopyThroughTemporary(const char* source, const char* target) {
  const int in = ::open(source, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  std::string temp = std::string(target) + ".XXXXXX";
  const int out = ::mkstemp(temp.data());
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < got;) {
      const ssize_t put = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) ok = false;
      else done += put;
    }
    if (!ok) break;
  }
  ::close(in);
  ok = ok && ::fchmod(out, st.st_mode & 07777) == 0 && ::fsync(out) == 0;
  ok = ::close(out) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), target) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

void AddPair(std::string& filter, const CString& name, const CString& pattern) {
  filter += name.GetString();
  filter.push_back('\0');
  filter += pattern.GetString();
  filter.push_back('\0');
}

}  // namespace

void CPardoDoc::SetTitle(const char* title) {
  CDocument::SetTitle(title);
  // The captions read "<title>:<sheet>".
  for (const auto& sheet : m_sheets) Shell().RefreshSheetCaption(sheet.get());
}

void CPardoDoc::SetModifiedFlag(BOOL modified) {
  CDocument::SetModifiedFlag(modified);
  for (const auto& sheet : m_sheets) {
    const BOOL changed = modified && (sheet->IsSheetModified() || sheet->GetStore().IsModified());
    sheet->SetModified(changed);
  }
}

BOOL CPardoDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  m_bConverted = FALSE;
  m_lastSaveTime = CTime::GetCurrentTime();
  return TRUE;
}

void CPardoDoc::UpdateAllViews() {
  Shell().UpdateAllViews(this);
}

CString CPardoDoc::BackupPathOf(const char* path) {
  return VlPathWithoutExtension(path) + kBackupExtension;
}

BOOL CPardoDoc::OnOpenDocument(const char* lpszPathName) {
  // A regular file without the compound-file signature may be another
  // program's format: the import formats may take it.
  if (lpszPathName != nullptr && *lpszPathName && FileExists(lpszPathName) &&
      !IsCompoundFile(lpszPathName)) {
    if (ImportWithAddIns(lpszPathName)) {
      m_lastSaveTime = CTime::GetCurrentTime();
      Shell().ShowSheetInView(this, GetSheet(0));
      CDesignManager(lpszPathName).AddLogEntry(CDesignManager::kOpened);
      m_bConverted = TRUE;
      return TRUE;
    }
  }
  // A failure inside the design itself has shown the load error already;
  // one before it (no file, no compound file, no design stream) has not.
  LoadContext() = DesignLoadContext{};
  try {
    ReadDesignFile(*this, lpszPathName);
  } catch (const CException& e) {
    if (LoadContext().type.IsEmpty()) {
      CString text;
      text.Format("The file \"%s\" could not be opened as a design.",
                  Shown(lpszPathName).GetString());
      if (!e.GetMessage().IsEmpty()) text += "\n" + e.GetMessage();
      Shell().MessageBox(text, MB_OK);
    }
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  m_lastSaveTime = CTime::GetCurrentTime();
  CDesignManager(lpszPathName).AddLogEntry(CDesignManager::kOpened);
  return TRUE;
}

BOOL CPardoDoc::ImportWithAddIns(const char* lpszPathName) {
  CDesignFormats& formats = DesignFormats();
  const int count = formats.GetImportFormatCount();
  if (count <= 0) return FALSE;
  CPardoDoc* remembered = Shell().GetActiveDocument();
  CWaitCursor wait;
  {
    CDocVariant variant;
    variant.SetName(kDefaultVariantName);
    variant.SetVisible(TRUE);
    if (FindVariantByName(kDefaultVariantName) == nullptr) AddVariant(variant, nullptr);
  }
  CTextLog& log = Shell().ConversionLog();
  const CString logPath = GetDir(lpszPathName) + "Import.Log";
  BOOL imported = FALSE;
  for (int format = 0; format < count && !imported; ++format) {
    formats.SetIOFileName(lpszPathName);
    Shell().SetActiveDocument(this);
    if (log.IsOpen()) log.Close();
    if (log.Open(logPath)) {
      log.Clear();
      log.WriteLine("%s", "Conversion Log\n\n");
    }
    if (formats.InvokeFormat(format, TRUE)) {
      imported = TRUE;
      ClearUndoBuffers();
    } else {
      // The next format starts from a new design, not from what this one
      // left behind.
      Shell().ShowSheetInView(this, nullptr);
      ClearDesign();
      StartNewDesign();
      Shell().ShowSheetInView(this, GetSheet(0));
    }
  }
  if (log.IsOpen()) log.Close();
  Shell().SetActiveDocument(remembered);
  if (!imported) return FALSE;
  // The sheet the new design started with goes when the add-in left it
  // empty and made a top-level sheet of its own.
  CSheet* first = GetSheet(0);
  bool anotherRoot = false;
  for (const auto& sheet : m_sheets)
    if (sheet.get() != first && sheet->GetParentSheet() == nullptr) anotherRoot = true;
  if (first != nullptr && first->GetObjectCount() == 0 && first->GetParentSheet() == nullptr &&
      anotherRoot) {
    Shell().ShowSheetInView(this, nullptr);
    RemoveSheetAt(0, FALSE, FALSE);
  }
  CSheet* shown = GetSheet(0);
  if (shown == nullptr) return FALSE;
  Shell().ShowSheetInView(this, shown);
  return TRUE;
}

BOOL CPardoDoc::DoSave(const char* lpszPathName, BOOL bReplace) {
  if (Shell().Preferences().SavePreCheck)
    CheckAllNets();
  else
    PurgeUnplacedSymbols();

  CString newName = lpszPathName != nullptr ? lpszPathName : "";
  BOOL forced = FALSE;
  if (!newName.IsEmpty() && m_bConverted && newName == GetPathName()) {
    // Save never writes over an imported file unasked: the design takes a
    // design-file name in the dialog.
    Shell().MessageBox(Loaded(IDS_THE_FILE, "The file : \" ") + Shown(newName) +
                           Loaded(IDS_OLDER_VERSION_CONVERTED, "\" was converted."),
                       MB_OK);
    newName = VlPathWithoutExtension(newName) + kDesignExtension;
    forced = TRUE;
  }
  int exportFormat = -1;
  if ((newName.IsEmpty() || forced) && !AskSaveName(newName, forced, bReplace, exportFormat)) {
    m_lastSaveTime = CTime::GetCurrentTime();
    return FALSE;
  }

  CWaitCursor wait;
  if (exportFormat >= 0) {
    // Another program's format: the design keeps its name, state and time.
    DesignFormats().SetIOFileName(newName);
    return DesignFormats().InvokeFormat(exportFormat, FALSE);
  }
  if (!OnSaveDocument(newName)) {
    // Nothing is removed: the write left the previous file as it was.
    m_lastSaveTime = CTime::GetCurrentTime();
    return FALSE;
  }
  if (bReplace) SetPathName(newName, TRUE);
  m_lastSaveTime = CTime::GetCurrentTime();
  return TRUE;
}

BOOL CPardoDoc::AskSaveName(CString& name, BOOL forced, BOOL bReplace, int& exportFormat) {
  CString docExt;
  CString docFilterName;
  if (CDocTemplate* tmpl = GetDocTemplate()) {
    tmpl->GetDocString(docExt, CDocTemplate::filterExt);
    tmpl->GetDocString(docFilterName, CDocTemplate::filterName);
  }
  const int semi = docExt.Find(';');
  if (semi >= 0) docExt = docExt.Left(semi);
  if (docExt.IsEmpty()) docExt = kDesignExtension;
  if (docFilterName.IsEmpty()) docFilterName = "Vorlant Files (.qssch)";

  CString folder =
      CRegistry("Software\\Quorbit Systems\\").ReadString("Directories", "Sheet path", "");
  if (folder.IsEmpty()) folder = GetUserDocumentsDir();
  CString proposed = name;
  if (!forced) {
    proposed = GetPathName();
    if (bReplace && proposed.IsEmpty()) {
      proposed = GetTitle();
      const int cut = proposed.FindOneOf(" #%;/\\");
      if (cut >= 0) proposed = proposed.Left(cut);
      proposed += docExt;
    }
  }
  std::string filter;
  AddPair(filter, docFilterName, "*" + docExt);
  int count = 1;
  DesignFormats().AppendExportFilters(filter, count);
  AddPair(filter, Loaded(IDS_ALL_FILES_FILTER, "All Files (*.*)"), "*.*");
  filter.push_back('\0');
  CString defExt = docExt;
  defExt.TrimLeft('.');

  for (;;) {
    CVorlantSaveFileDialog dialog(FALSE, defExt, nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                                  nullptr, AfxGetMainWnd());
    dialog.m_ofn.Flags &= ~OFN_OVERWRITEPROMPT;
    std::vector<char> buffer(kSaveNameLength, '\0');
    std::strncpy(buffer.data(), proposed.GetString(), kSaveNameLength - 1);
    dialog.m_ofn.lpstrFile = buffer.data();
    dialog.m_ofn.nMaxFile = kSaveNameLength;
    dialog.m_ofn.lpstrInitialDir = folder;
    dialog.m_ofn.lpstrTitle = "Save files as";
    dialog.m_ofn.lpstrFilter = filter.c_str();
    dialog.m_ofn.nFilterIndex = 1;
    if (dialog.DoModal() != IDOK) return FALSE;

    CString filterName, pattern;
    VlGetFilterPair(filter, static_cast<int>(dialog.m_ofn.nFilterIndex), filterName, pattern);
    CString chosen = dialog.GetPathName();
    CString exportExt;
    int format = -1;
    if (!DesignFormats().FindExportFormat(filterName, pattern, format, exportExt)) format = -1;
    exportExt.TrimLeft('*');
    if (VlPathExtension(chosen).IsEmpty()) chosen += format >= 0 ? exportExt : docExt;
    if (FileExists(chosen)) {
      const int answer =
          Shell().MessageBox(Shown(chosen) + " already exists. Overwrite the file?", MB_YESNOCANCEL);
      if (answer == IDNO) continue;
      if (answer != IDYES) return FALSE;
    }
    // A design file under another name: the manager hears of the old one.
    // Nothing is deleted here, even over the design's own imported file:
    // the write replaces it whole, keeping the old bytes in the backup.
    if (format < 0 && chosen != GetPathName())
      CDesignManager(GetPathName()).AddLogEntry(CDesignManager::kRenaming);
    exportFormat = format;
    name = chosen;
    return TRUE;
  }
}

BOOL CPardoDoc::OnSaveDocument(const char* lpszPathName) {
  if (lpszPathName != nullptr && *lpszPathName && IsUnwritableFile(lpszPathName)) {
    Shell().MessageBox("File " + Shown(lpszPathName) + " cannot be overwritten", MB_OK);
    return FALSE;
  }
  // The backup is a whole copy or the one before it; a failed copy does
  // not stop the save.
  const CString backup = BackupPathOf(lpszPathName);
  if (FileExists(lpszPathName) && backup != lpszPathName)
    CopyThroughTemporary(lpszPathName, backup);
  try {
    WriteDesignFile(*this, lpszPathName);
  } catch (const CException& e) {
    CString text;
    text.Format("The design could not be saved as \"%s\".", Shown(lpszPathName).GetString());
    if (!e.GetMessage().IsEmpty()) text += "\n" + e.GetMessage();
    Shell().MessageBox(text, MB_OK);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  CDesignManager(lpszPathName).AddLogEntry(CDesignManager::kSaved);
  m_bConverted = FALSE;
  return TRUE;
}
