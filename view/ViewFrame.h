// What the editing view needs of the main frame: the status bar, the
// bird's-eye pane, the hierarchy pane and the add-ins. The application's
// main frame implements it and installs itself; until then (tests, the
// view alone) a frame that does nothing answers, and it remembers the last
// status texts so that a test can read them.
#pragma once

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/String.h"

class CPardoDoc;
class CPardoView;
class CPtrArray;
class CSchemaPart;
class CSheet;

class CViewFrame {
 public:
  virtual ~CViewFrame() = default;

  // Status bar: the idle/information text (empty gives the idle text) and
  // the pointer coordinates relative to the sheet frame's first corner.
  virtual void SetStatusText(const CString& text) { m_lastStatusText = text; }
  virtual void SetStatusCoordinates(int x, int y) { m_lastCoordinates = CPoint(x, y); }
  // The prompt of the running command (empty: none).
  virtual void SetPromptText(const CString& text) { m_lastPrompt = text; }

  // Bird's-eye pane: the whole picture, the frame of the visible area,
  // one rectangle (sheet units), the view's pending rectangles, and the
  // view whose sheet the pane follows.
  virtual void RedrawBirdsEye() {}
  virtual void RedrawBirdsEyeFrame() {}
  virtual void InvalidateBirdsEyeRect(const CRect& rect) {}
  virtual void InvalidateBirdsEyeObjects(const CPtrArray& rects) {}
  virtual void SetBirdsEyeSheet(CPardoView* view) {}

  // Hierarchy pane: the sheet's item becomes the selected one.
  virtual void SelectSheet(CSheet* sheet) {}

  // Offers a mouse event (codes 8 to 16) to the add-ins bound to the
  // object's attributes; non-zero when an add-in method ran.
  virtual int InvokeAttributeAddInMethod(int event, CSchemaPart* object, CSheet* sheet,
                                         const CPoint& point, const CPoint& screen) {
    return 0;
  }

  // The add-ins are loaded again at the next screen paint after printing.
  virtual BOOL GetAddInReload() const { return m_bAddInReload; }
  virtual void SetAddInReload(BOOL reload) { m_bAddInReload = reload; }
  virtual void LoadAddIns() {}

  // Idle auto-save may write the design; a move or drag in progress
  // forbids it until the action ends.
  virtual void SetAutoSaveAllowed(BOOL allowed) { m_bAutoSaveAllowed = allowed; }
  virtual BOOL IsAutoSaveAllowed() const { return m_bAutoSaveAllowed; }

  // What the default frame remembers.
  CString m_lastStatusText;
  CPoint m_lastCoordinates;
  CString m_lastPrompt;

 protected:
  BOOL m_bAddInReload = FALSE;
  BOOL m_bAutoSaveAllowed = TRUE;
};

// The installed frame, else the do-nothing one. Never null.
CViewFrame& ViewFrame();
// Installs a frame (null: the default again); answers the previous one.
// The caller keeps ownership.
CViewFrame* SetViewFrame(CViewFrame* frame);
