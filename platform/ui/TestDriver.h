// Drives windows from tests without the tests including the window system:
// input at client points, answers for the next message box, modal loop or
// popup menu, pumping, and the pixels of a window's surface. Windows are
// shown offscreen (QT_QPA_PLATFORM=offscreen).
#pragma once

#include <functional>
#include <vector>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/String.h"

class CWnd;

namespace vltest {

// Key modifiers held during an input call.
enum Mods : UINT { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };
// Mouse buttons: MK_LBUTTON, MK_RBUTTON, MK_MBUTTON.

// Makes the process's application (as AfxWinMain would) when there is
// none; the tests call it first.
void EnsureApplication();

// Runs posted messages, timers due and paints until nothing is waiting
// (at most maxMs). Then the idle work (OnIdle) has run too.
void PumpUntilIdle(int maxMs = 2000);
// Runs the loop for ms milliseconds (timers fire meanwhile).
void PumpFor(int ms);

// Shows the window (and its top-level window) so it takes input.
void Show(CWnd* wnd);

// --- Mouse, at client points of wnd ---
void MouseDown(CWnd* wnd, CPoint pt, UINT button = 0x0001, UINT mods = kNone);
void MouseUp(CWnd* wnd, CPoint pt, UINT button = 0x0001, UINT mods = kNone);
// Moves with the buttons given held.
void MouseMove(CWnd* wnd, CPoint pt, UINT buttons = 0, UINT mods = kNone);
void Click(CWnd* wnd, CPoint pt, UINT button = 0x0001, UINT mods = kNone);
// Press, release, press (the system's double click), release.
void DoubleClick(CWnd* wnd, CPoint pt, UINT button = 0x0001, UINT mods = kNone);
// Press at from, moves in steps, release at to.
void Drag(CWnd* wnd, CPoint from, CPoint to, UINT button = 0x0001, UINT mods = kNone,
          int steps = 4);
// One wheel turn of delta (120 a notch) over pt.
void Wheel(CWnd* wnd, CPoint pt, int delta, UINT mods = kNone);

// --- Keyboard, to the window with the focus (wnd gets it first) ---
void KeyDown(CWnd* wnd, UINT vk, UINT mods = kNone, bool autoRepeat = false);
void KeyUp(CWnd* wnd, UINT vk, UINT mods = kNone);
void Key(CWnd* wnd, UINT vk, UINT mods = kNone);
// Types UTF-8 text, character by character.
void Type(CWnd* wnd, const char* utf8);

// --- Answers given in advance ---
// The next message box answers this (IDOK, IDYES ...) without showing.
// Boxes with no answer waiting answer their default button.
void AnswerNextMessageBox(int answer);
// Every box shown (text) since the last call, oldest first.
std::vector<CString> TakeShownMessageBoxes();
// The next modal loop (RunModalLoop: dialogs) calls this with its window
// once it runs; the function works the window and answers the result,
// which ends the loop.
void AnswerNextModalLoop(std::function<int(CWnd*)> answer);
// The next popup menu (TrackPopupMenu) picks this command (0: dismissed).
void PickNextPopupItem(UINT id);
// Opens the frame's menu-bar popup at index as a click on its title would,
// and leaves it open; false when there is none.
bool OpenMenuBarMenu(CWnd* frame, int index);
// Closes every open popup menu.
void CloseMenus();
// The commands of the last popup shown, in order (0 for separators), and
// whether each was enabled.
struct PopupItem {
  UINT id;
  CString text;
  bool enabled;
  bool checked;
};
std::vector<PopupItem> LastPopupItems();

// --- Pixels ---
// The client surface as 0xAARRGGBB words, top row first; FALSE for a
// window without one.
BOOL ReadSurface(CWnd* wnd, std::vector<DWORD>& pixels, int& width, int& height);
// 0xRRGGBB of one client pixel (0xFFFFFFFF outside).
DWORD PixelAt(CWnd* wnd, int x, int y);
// Saves the window as it shows on screen (with its children) as a PNG.
BOOL SaveWindowPng(CWnd* wnd, const char* path);

// --- Counts for leak checks ---
int LiveWindowCount();
int WidgetCount();
int TimerCount();

}  // namespace vltest
