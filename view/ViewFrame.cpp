/*
 * Holds one pointer to the installed frame and falls back to a shared default while it is null.
 */
#include "view/ViewFrame.h"

namespace {
CViewFrame& DefaultFrame() {
  static CViewFrame frame;
  return frame;
}
CViewFrame* g_frame = nullptr;
}  // namespace

CViewFrame& ViewFrame() { return g_frame != nullptr ? *g_frame : DefaultFrame(); }

CViewFrame* SetViewFrame(CViewFrame* frame) {
  CViewFrame* previous = g_frame;
  g_frame = frame;
  return previous;
}
