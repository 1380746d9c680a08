// The lock keys' toggle state, read from the X server: the program may have
// started with Caps Lock on, or the user toggled it in another window.
#include <QGuiApplication>

#include "platform/ui/WndPrivate.h"

#ifdef VL_HAVE_X11
#include <X11/XKBlib.h>
#endif

int VlLockIndicators() {
#ifdef VL_HAVE_X11
  auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 != nullptr ? x11->display() : nullptr;
  if (display == nullptr) return -1;
  struct Named {
    const char* name;
    int bit;
  };
  const Named named[] = {{"Caps Lock", 1}, {"Num Lock", 2}, {"Scroll Lock", 4}};
  int state = 0;
  for (const Named& n : named) {
    const Atom atom = XInternAtom(display, n.name, True);
    Bool on = False;
    if (atom != None && XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on)
      state |= n.bit;
  }
  return state;
#else
  return -1;
#endif
}
