// Inside the storage library only: glue to libgsf. Never include this from
// outside platform/storage (it brings in the glib and gsf headers).
#pragma once

#include <gsf/gsf.h>

#include <string>

namespace vl_storage {

// Initialises libgsf once and routes its log messages away from stderr.
void EnsureGsf();
// While one lives on a thread, libgsf's domain-less messages on that thread
// (it reports unreadable children so) are routed like its own domains'.
class GsfReadScope {
 public:
  GsfReadScope();
  ~GsfReadScope();
  GsfReadScope(const GsfReadScope&) = delete;
  GsfReadScope& operator=(const GsfReadScope&) = delete;
};

// The last message libgsf logged on this thread, then forgets it.
std::string TakeLastGsfMessage();
// The text of a GError (or of the last logged message), freeing the error.
std::string TakeErrorText(GError* error);

// Owns one reference of a GObject.
template <typename T>
class GRef {
 public:
  GRef() = default;
  explicit GRef(T* p) : m_p(p) {}
  ~GRef() { reset(); }
  GRef(GRef&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
  GRef& operator=(GRef&& o) noexcept {
    if (this != &o) {
      reset();
      m_p = o.m_p;
      o.m_p = nullptr;
    }
    return *this;
  }
  GRef(const GRef&) = delete;
  GRef& operator=(const GRef&) = delete;
  void reset() {
    if (m_p) g_object_unref(m_p);
    m_p = nullptr;
  }
  T* get() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  T* m_p = nullptr;
};

}  // namespace vl_storage
