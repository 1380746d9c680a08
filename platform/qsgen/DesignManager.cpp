/*
 * Relays log codes with the design's path to one observer shared by all managers, which is copied
 * and swapped under one lock.
 */
#include "platform/qsgen/DesignManager.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& ObserverLock() {
  static std::mutex lock;
  return lock;
}

CDesignManager::Observer& TheObserver() {
  static CDesignManager::Observer observer;
  return observer;
}

}  // namespace

CDesignManager::CDesignManager(const char* path) : m_path(path ? path : "") {}

void CDesignManager::AddLogEntry(int code) {
  Observer observer;
  {
    const std::lock_guard<std::mutex> hold(ObserverLock());
    // The copy keeps the callable alive even if another thread replaces the observer during the
    // call.
    observer = TheObserver();
  }
  // Called outside the lock: an observer may install another.
  if (observer) observer(code, m_path);
}

CDesignManager::Observer CDesignManager::SetObserver(Observer observer) {
  const std::lock_guard<std::mutex> hold(ObserverLock());
  return std::exchange(TheObserver(), std::move(observer));
}
