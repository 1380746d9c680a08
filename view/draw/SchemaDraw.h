// The draw context every picture of a sheet or of design objects is drawn
// through: the drawing module's context plus grid dots, junction marks,
// deferred drawing in batches ordered by raster operation, dimmed text, and
// the mode flags the design objects read to decide what to draw.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/services/ShellServices.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/Object.h"
#include "platform/qsdraw/Draw.h"
#include "platform/qsdraw/DrawObject.h"
#include "platform/qsdraw/DrawSetting.h"

class CDocVariant;
class CPardoDoc;
class CPreferences;

// The draw setting loaded with the application's colour table; its display
// options are the preferences record the design objects read.
class CSchemaDrawSetting : public CDrawSetting {
 public:
  void SetPreferences(const CPreferences* preferences) { m_pPreferences = preferences; }
  // The shell's preferences when none was set.
  const CPreferences& GetPreferences() const;
  // The shell's colour table and preferences.
  void LoadFromShell();

 private:
  const CPreferences* m_pPreferences = nullptr;
};

// One deferred batch: primitives sharing a pen, a raster operation and a
// background colour, drawn together when the batches are flushed.
class CDrawBatch : public CObject {
 public:
  CDrawBatch(int penStyle, int lineWidth, COLORREF lineColor, int rop2, COLORREF background)
      : m_penStyle(penStyle),
        m_lineWidth(lineWidth),
        m_lineColor(lineColor),
        m_rop2(rop2),
        m_background(background) {}

  bool HasKey(int penStyle, int lineWidth, COLORREF lineColor, int rop2,
              COLORREF background) const {
    return m_penStyle == penStyle && m_lineWidth == lineWidth && m_lineColor == lineColor &&
           m_rop2 == rop2 && m_background == background;
  }

  int m_penStyle;
  int m_lineWidth;
  COLORREF m_lineColor;
  std::vector<std::unique_ptr<CDrawObject>> m_objects;
  int m_rop2;
  COLORREF m_background;
};

class CSchemaDraw : public CDraw {
 public:
  // Junction-mark kind that asks for the bus-sized mark.
  static constexpr int kBusJunction = 3;

  CSchemaDraw() = default;
  ~CSchemaDraw() override;

  BOOL TextOut(int x, int y, const CString& text) override;
  // Pure white becomes 0xFFFFFE (white is the XOR-neutral paper colour).
  COLORREF SetTextColor(COLORREF color) override;
  // The text in the DC's text colour moved 5/7 of the way to grey 127 per
  // channel; the dimmed colour stays set.
  virtual BOOL TextOutDimmed(int x, int y, const CString& text);

  // Grid dots at the preferences' grid size in "Visible grid color", only
  // on screen and only when they are at least 8 device pixels apart.
  void DrawVisibleGrid();
  // A filled square in the "Junction" colour; kind 3 is the bus-sized mark.
  // With xorMode the mark is drawn in XOR, so a second call removes it.
  void DrawJunction(const CPoint& point, int kind, BOOL xorMode = FALSE);
  // Whether a box in sheet units is less than 4 device pixels wide or high
  // (never while printing).
  BOOL IsTooSmall(const CRect& rect) const;

  // Makes the batch with this key current, appending a new one if needed.
  void BeginBatch(int penStyle, int lineWidth, COLORREF lineColor, int rop2, COLORREF background);
  // The current batch takes the primitive. Without a current batch (a
  // caller outside the batching protocol) the primitive is drawn at once.
  void AddToBatch(std::unique_ptr<CDrawObject> object);
  // Draws and deletes every batch: R2_COPYPEN batches first, then by
  // ascending raster operation, each with its raster operation and
  // background colour, which are given back afterwards.
  void FlushBatches();
  int GetBatchCount() const { return static_cast<int>(m_batches.size()); }
  const CDrawBatch* GetBatch(int i) const { return m_batches[static_cast<size_t>(i)].get(); }

  // Mode flags, all clear after construction; each drawing path sets those
  // that apply.
  bool m_bOverview = false;                 // bird's-eye picture
  bool m_bFloatingSelection = false;        // skip selected objects (unless in XOR)
  bool m_bPrinting = false;                 // printer page: no grid, marks or highlight
  bool m_bShowHiddenPins = false;           // hidden pins drawn dimmed
  bool m_bBatching = false;                 // primitives hand copies to batches
  bool m_bNoMarks = false;                  // no selection or highlight outlines
  bool m_bHighlightPass = false;            // only objects of highlighted nets
  CDocVariant* m_pActiveVariant = nullptr;  // none: no symbol part is drawn

  // The display options the design objects read: the preferences of the
  // draw setting, else the shell's.
  const CPreferences& GetPreferences() const;

 private:
  std::vector<std::unique_ptr<CDrawBatch>> m_batches;
  CDrawBatch* m_pCurrentBatch = nullptr;
};

// One drawing of a sheet on a device context: the setting loaded from the
// shell, the context started with the DC's clip box, and the sheet's
// document current until the scope ends, when the previous document comes
// back and the drawing is ended.
class CSchemaDrawScope {
 public:
  CSchemaDrawScope(CDC* dc, CPardoDoc* document);
  ~CSchemaDrawScope();
  CSchemaDrawScope(const CSchemaDrawScope&) = delete;
  CSchemaDrawScope& operator=(const CSchemaDrawScope&) = delete;

  CSchemaDraw& Draw() { return m_draw; }
  CSchemaDrawSetting& Setting() { return m_setting; }

 private:
  CSchemaDrawSetting m_setting;
  CSchemaDraw m_draw;
  std::optional<CActiveDocumentScope> m_document;
};
