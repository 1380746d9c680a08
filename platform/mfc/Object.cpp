#include "platform/mfc/Object.h"

#include <map>
#include <mutex>
#include <new>
#include <string>
#include <unordered_set>

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, const CRuntimeClass*, std::less<>> byName;
};

// Function-local so that registration from other libraries' static
// initialisers never runs before the map exists.
Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), NO_SCHEMA, nullptr,
                                             nullptr};

static const vl_detail::ClassRegistrar vl_registrar_CObject(&CObject::classCObject);

const CRuntimeClass* CRuntimeClass::FromName(const char* className) {
  if (className == nullptr) return nullptr;
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  const auto it = r.byName.find(std::string_view(className));
  return it == r.byName.end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(const char* className) {
  const CRuntimeClass* cls = FromName(className);
  return cls ? cls->CreateObject() : nullptr;
}

void CRuntimeClass::Register(const CRuntimeClass* cls) {
  if (cls == nullptr || cls->m_lpszClassName == nullptr) return;
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  // The first registration of a name wins: a later duplicate must not make
  // archives create a different class than the one they were written with.
  r.byName.emplace(cls->m_lpszClassName, cls);
}

// Kept where the thread finds it without a call into the loader (the
// program loads this library at its start).
__thread vl_detail::ObjectEndWatch* vl_detail::t_endWatches = nullptr;

vl_detail::ObjectEndWatch::ObjectEndWatch() : m_next(t_endWatches) {
  t_endWatches = this;
}

vl_detail::ObjectEndWatch::~ObjectEndWatch() {
  for (ObjectEndWatch** link = &t_endWatches; *link != nullptr; link = &(*link)->m_next)
    if (*link == this) {
      *link = m_next;
      break;
    }
}

void vl_detail::DeleteEachOnce(std::vector<std::unique_ptr<CObject>>& objects) {
  class Pending : public ObjectEndWatch {
   public:
    std::unordered_set<const CObject*> left;
    void ObjectEnded(const CObject* object) override { left.erase(object); }
  } pending;
  for (const auto& object : objects) pending.left.insert(object.get());
  for (auto& object : objects) {
    CObject* next = object.release();
    if (pending.left.erase(next) != 0) delete next;
  }
  objects.clear();
}

void vl_detail::TellObjectEnded(const CObject* object) {
  for (ObjectEndWatch* watch = t_endWatches; watch != nullptr; watch = watch->m_next)
    watch->ObjectEnded(object);
}

const CRuntimeClass* CObject::GetRuntimeClass() const {
  return &classCObject;
}

void* CObject::NewWhenShort(size_t size) {
  for (;;) {
    if (void* at = std::malloc(size != 0 ? size : 1)) return at;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsSerializable() const {
  const CRuntimeClass* cls = GetRuntimeClass();
  return cls->m_wSchema != NO_SCHEMA && cls->m_pfnCreateObject != nullptr;
}
