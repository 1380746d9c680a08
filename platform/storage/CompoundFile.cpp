#include "platform/storage/CompoundFile.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/mfc/Exceptions.h"
#include "platform/storage/GsfSupport.h"
#include "platform/storage/ReadStorage.h"

namespace {

const BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

std::mutex g_handlerMutex;
StorageWarningHandler g_handler = nullptr;
thread_local std::string t_lastMessage;
thread_local int t_readDepth = 0;

void OnGsfLog(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
  t_lastMessage = message ? message : "";
  // Even the compound-file reader's criticals come from damaged input (it
  // checks block numbers with assertions), so they are routed too.
  StorageWarningHandler handler;
  {
    std::lock_guard lock(g_handlerMutex);
    handler = g_handler;
  }
  if (handler) handler(t_lastMessage.c_str());
}

// Messages without a domain belong to the program at large unless a read of
// ours is under way on this thread.
void OnUnnamedLog(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer data) {
  if (t_readDepth > 0)
    OnGsfLog(domain, level, message, data);
  else
    g_log_default_handler(domain, level, message, nullptr);
}

}  // namespace

namespace vl_storage {

GsfReadScope::GsfReadScope() {
  ++t_readDepth;
}
GsfReadScope::~GsfReadScope() {
  --t_readDepth;
}

void EnsureGsf() {
  static std::once_flag once;
  std::call_once(once, [] {
    gsf_init();
    // libgsf reports damaged files with g_warning and g_critical; callers
    // get exceptions instead, so keep the messages off the console.
    const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK & ~G_LOG_LEVEL_ERROR);
    for (const char* domain : {"libgsf", "libgsf:msole", "libgsf:utils"})
      g_log_set_handler(domain, levels, &OnGsfLog, nullptr);
    g_log_set_handler(nullptr, levels, &OnUnnamedLog, nullptr);
  });
}

std::string TakeLastGsfMessage() {
  std::string m = std::move(t_lastMessage);
  t_lastMessage.clear();
  return m;
}

std::string TakeErrorText(GError* error) {
  std::string text;
  if (error) {
    text = error->message ? error->message : "";
    g_error_free(error);
  }
  const std::string logged = TakeLastGsfMessage();
  if (text.empty()) text = logged;
  return text;
}

}  // namespace vl_storage

BOOL IsCompoundFile(const BYTE* data, size_t size) {
  return data && size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

BOOL IsCompoundFile(const char* path) {
  if (!path) return FALSE;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return FALSE;
  BYTE head[sizeof kSignature];
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return IsCompoundFile(head, n);
}

BOOL VlGetCompoundFileClassId(const char* path, VlClsid& clsid) {
  if (!IsCompoundFile(path)) return FALSE;
  try {
    clsid = CReadStorage::Open(path)->GetClassId();
    return TRUE;
  } catch (const CException&) {
    return FALSE;
  }
}

CString VlEmbeddingStorageName(int n) {
  CString name;
  name.Format("Embedding %d", n);
  return name;
}

void VlSetStorageWarningHandler(StorageWarningHandler handler) {
  std::lock_guard lock(g_handlerMutex);
  g_handler = handler;
}
