// Root object with run-time class information, dynamic creation and
// serialisation, in the framework's model. Classes register themselves by
// name when their library is loaded, so an archive can create them by name.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/mfc/AfxTypes.h"

class CObject;
class CArchive;
class CDumpContext;

// Or'ed into a serial class's schema: the class reads older schemas itself
// (through CArchive::GetObjectSchema) instead of refusing them.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;
// The schema of classes that are not serial.
constexpr UINT NO_SCHEMA = 0xFFFFu;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // NO_SCHEMA for classes that are not serial
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;
  // What a read makes, to be filled from the stream at once: a class may
  // skip setting up what every read overwrites. Null: CreateObject's.
  CObject* (*m_pfnCreateForRead)() = nullptr;

  // Null when the class is not creatable.
  CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
  CObject* CreateForRead() const {
    return m_pfnCreateForRead ? m_pfnCreateForRead() : CreateObject();
  }
  BOOL IsDerivedFrom(const CRuntimeClass* base) const {
    if (base == nullptr) return FALSE;
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass)
      if (c == base) return TRUE;
    return FALSE;
  }

  // Registry of every class declared with the macros below.
  static const CRuntimeClass* FromName(const char* className);
  static CObject* CreateObject(const char* className);
  static void Register(const CRuntimeClass* cls);
};

namespace vl_detail {
class ObjectEndWatch;
// The watches of this thread (see ObjectEndWatch), asked at the end of
// every object: mostly none, which the destructor tells without a call.
extern __thread ObjectEndWatch* t_endWatches __attribute__((tls_model("initial-exec")));
void TellObjectEnded(const CObject* object);
}  // namespace vl_detail

class CObject {
 public:
  virtual ~CObject() {
    if (vl_detail::t_endWatches != nullptr) vl_detail::TellObjectEnded(this);
  }
  virtual const CRuntimeClass* GetRuntimeClass() const;
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const {}
  virtual void Dump(CDumpContext&) const {}

  BOOL IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
  BOOL IsSerializable() const;

  // A design read makes its objects by the hundred thousand: they take
  // their memory from the C heap straight, as the global operator would,
  // without its extra call, and give it back there.
  static void* operator new(size_t size) {
    if (void* at = std::malloc(size)) return at;
    return NewWhenShort(size);
  }
  static void operator delete(void* at) noexcept { std::free(at); }
  static void* operator new(size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}

  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;

 private:
  // The heap had nothing: the new-handler's turns, then std::bad_alloc.
  static void* NewWhenShort(size_t size);
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

namespace vl_detail {
// Told of every CObject that ends on this thread while it is installed: a
// loading archive keeps track this way of which objects it made still exist.
class ObjectEndWatch {
 public:
  ObjectEndWatch();
  virtual ~ObjectEndWatch();
  ObjectEndWatch(const ObjectEndWatch&) = delete;
  ObjectEndWatch& operator=(const ObjectEndWatch&) = delete;
  virtual void ObjectEnded(const CObject* object) = 0;

 private:
  friend void TellObjectEnded(const CObject* object);
  ObjectEndWatch* m_next = nullptr;
};

// Deletes the objects in their order, each once: one that the deletion of
// an earlier one ended already is skipped (objects a failed read left may
// hold each other). Empties the list.
void DeleteEachOnce(std::vector<std::unique_ptr<CObject>>& objects);

struct ClassRegistrar {
  explicit ClassRegistrar(const CRuntimeClass* cls) { CRuntimeClass::Register(cls); }
};
}  // namespace vl_detail

#define DECLARE_DYNAMIC(class_name)             \
 public:                                        \
  static const CRuntimeClass class##class_name; \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define VL_IMPLEMENT_RUNTIMECLASS_FOR_READ(class_name, base_class_name, schema, pfnNew, pfnRead) \
  const CRuntimeClass class_name::class##class_name = {                                          \
      #class_name, sizeof(class_name), schema, pfnNew, RUNTIME_CLASS(base_class_name), pfnRead};   \
  const CRuntimeClass* class_name::GetRuntimeClass() const {                                     \
    return RUNTIME_CLASS(class_name);                                                            \
  }                                                                                              \
  static const vl_detail::ClassRegistrar vl_registrar_##class_name(RUNTIME_CLASS(class_name));

#define VL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, pfnNew) \
  VL_IMPLEMENT_RUNTIMECLASS_FOR_READ(class_name, base_class_name, schema, pfnNew, nullptr)

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  VL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, NO_SCHEMA, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
  CObject* class_name::CreateObject() {                  \
    return new class_name;                               \
  }                                                      \
  VL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, NO_SCHEMA, class_name::CreateObject)

// Reading `ar >> p` checks that the object read is a class_name (or null).
// An object a read makes starts as pfnRead() makes it (null: as
// CreateObject does).
#define IMPLEMENT_SERIAL_FOR_READ(class_name, base_class_name, wSchema, pfnRead)  \
  CObject* class_name::CreateObject() {                                           \
    return new class_name;                                                        \
  }                                                                               \
  VL_IMPLEMENT_RUNTIMECLASS_FOR_READ(class_name, base_class_name, wSchema,        \
                                     class_name::CreateObject, pfnRead)           \
  CArchive& operator>>(CArchive& ar, class_name*& pOb) {                          \
    pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));     \
    return ar;                                                                    \
  }

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema) \
  IMPLEMENT_SERIAL_FOR_READ(class_name, base_class_name, wSchema, nullptr)
