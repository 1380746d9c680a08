/*
 * Routes format lookups through one swappable global pointer.
 */
#include "document/DesignFormats.h"

namespace {

CDesignFormats* g_formats = nullptr;

}  // namespace

CDesignFormats& DesignFormats() {
  // Built on the first call, even when a set is installed.
  static CDesignFormats none;
  return g_formats != nullptr ? *g_formats : none;
}

CDesignFormats* SetDesignFormats(CDesignFormats* formats) {
  CDesignFormats* previous = g_formats;
  g_formats = formats;
  return previous;
}
