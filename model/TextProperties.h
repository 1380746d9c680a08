// Everything about a text on a sheet except its string: where it stands,
// how it is aligned and turned, whether it is shown, its colour, kind and
// font. Texts never stand upside down: they are horizontal or turned one
// quarter turn counterclockwise, and every further half turn or mirror
// moves the anchor to another corner of the box (a new alignment).
#pragma once

#include <memory>
#include <new>

#include "model/SchemaPart.h"
#include "model/VlRect.h"
#include "platform/mfc/AfxTypes.h"

class CAttribFontList;
class CDC;
class CSchemaAttributePart;
class CSerialFont;

// Kinds of text (16-bit): the owner or the derived class sets them.
enum TextKind : SHORT {
  QS_TEXT_NAME = 0,    // reference designators, part names, name templates
  QS_TEXT_PINNUM = 1,  // pin numbers
  QS_TEXT_PLAIN = 2,
  QS_TEXT_USER = 3,  // attributes with any other keyword
  QS_NETNAME = 4,
  QS_DEVICE = 5,
  QS_PKGTYPE = 6,
  QS_VALUE = 7,
  QS_ADDIN_LBUTTONDOWN = 8,
  QS_ADDIN_LBUTTONUP = 9,
  QS_ADDIN_LBUTTONDBLCLK = 10,
  QS_ADDIN_RBUTTONDOWN = 11,
  QS_ADDIN_RBUTTONUP = 12,
  QS_ADDIN_RBUTTONDBLCLK = 13,
  QS_ADDIN_MBUTTONDOWN = 14,
  QS_ADDIN_MBUTTONUP = 15,
  QS_ADDIN_MBUTTONDBLCLK = 16,
  QS_SHEETNETNAME = 17,
  QS_SHEETNAME = 18,
};

// Alignment is 3 x row + column: column 0 left, 1 centre, 2 right; row 0
// top, 1 middle, 2 bottom.
constexpr BYTE kTextAlignCount = 9;
constexpr BYTE kTextAlignBottomLeft = 6;

// The alignment a text of alignment `align` takes when turned by code `k`
// (already including its own quarter turn when it was vertical).
BYTE TurnTextAlignment(int k, BYTE align);

// The font list that texts made or read now take: the current document's,
// or the fallback list while no document is current.
CAttribFontList& CurrentFontList();

// Sets up a DC to measure on: isotropic, 500 logical units per inch, y
// upwards.
void PrepareMeasuringDC(CDC& dc);

// A text's string that is its own or, in the same room, one another object
// holds; the flag telling which is kept by the text (in CTextProperties,
// where it takes no room). The text ends it with End.
union OwnOrSharedString {
  OwnOrSharedString() : own() {}
  ~OwnOrSharedString() {}
  void End(bool shared) {
    if (!shared) own.~CString();
  }
  CString& Get(bool shared) { return shared ? *other : own; }
  const CString& Get(bool shared) const { return shared ? *other : own; }
  // Shares `to`; with null (or its own string) it owns an empty string again.
  void Attach(CString* to, bool& shared) {
    if (to == nullptr || (!shared && to == &own)) {
      if (shared) {
        new (&own) CString();
        shared = false;
      } else {
        own = CString();
      }
      return;
    }
    if (!shared) own.~CString();
    other = to;
    shared = true;
  }

  CString own;
  CString* other;
};

class CTextProperties : public CSchemaPart {
  DECLARE_SERIAL(CTextProperties)

 public:
  static constexpr UINT kSchema = 530;

  // Bottom left, shown, white, a plain horizontal text with a stale box;
  // the preferences' default font taken from the current font list.
  CTextProperties();
  ~CTextProperties() override;
  CTextProperties(const CTextProperties&) = delete;
  CTextProperties& operator=(const CTextProperties&) = delete;

  void Serialize(CArchive& ar) override;

  // Reading: what the properties' class tag and Serialize read, where a
  // memory archive holds it in the layout nearly every text has (the tags
  // of classes read before, a plain box, a font read before), in one look
  // at the bytes. False, nothing read, for anything else.
  bool ReadTaggedInPlace(CArchive& ar);

  // --- Protocol overrides ---
  void TransformObject(const CPoint& before, const CPoint& after, int code) override;
  void InverseTransformObject(const CPoint& before, const CPoint& after, int code) override;
  // The anchor, and 1 when vertical.
  void GetPosition(CPoint& point, int& orientation) const override;
  void MarkOnRouteGrid(CRouteGrid* grid) const override;
  void ClearFromRouteGrid(CRouteGrid* grid) const override;
  void InvalidateScreenArea(CWnd* view) const override;
  void CollectScreenAreas(CPtrArray* areas) const override;
  // Measured first when stale.
  CVlRect GetBoundingRect() const override;
  // Position, alignment, display mode, colour, kind, vertical flag and font
  // object; the box, owner and state are not compared.
  BOOL IsDifferent(const CSchemaPart* other) const override;

  // --- Text operations ---
  // Measures the text on dc (selecting its font when asked), stores and
  // answers the box. Nothing to measure here: an empty box.
  virtual CVlRect GetTextExtent(CDC* dc, BOOL selectFont) const;
  // Reads back the number a numbered value carries at the template's
  // placeholder.
  virtual BOOL GetNumber(const CString& templ, DWORD& number) const;
  virtual void SetText(const CString& text);
  // Inline: every pin, part and symbol made sets its text's kind.
  virtual void SetTextType(SHORT kind) {
    if (m_kind != kind && m_pOwner != nullptr) LabelMayChange();
    m_kind = kind;
  }
  // Fills the first placeholder; bang encloses a decimal number in "!".
  virtual void SetNumber(DWORD number, BOOL bang);

  // --- Fonts ---
  void SetFont(const LOGFONT& font);
  void SetFontById(int id);
  void SetFontObject(CSerialFont* font);
  CSerialFont* GetFontObject() const { return m_pFont; }
  CAttribFontList* GetFontList() const { return m_pFontList; }
  // The LOGFONT of the font object; FALSE when it has none.
  BOOL GetLogFont(LOGFONT& font) const;

  // Everything but owner and state; the font is taken into the current
  // font list.
  void CopyFrom(const CTextProperties& other);
  // Turns the text about the origin by the code.
  void ApplyOrientation(int code);
  void ApplyInverseOrientation(int code);
  // Every property that still equals the (transformed) old defaults takes
  // the (transformed) new ones.
  void CopyChangedProperties(const CTextProperties& oldText, const CTextProperties& newText,
                             const CPoint& offset, int code);

  // The object the text counts as part of: a pin's or variant's part, a
  // sheet's part, otherwise the owner itself; null without owner.
  CSchemaPart* GetOwnerObject() const;
  // The point an attribute of the owner is placed relative to.
  void GetAnchorPoint(CPoint& point, const CPoint& near) const;

  // --- Fields ---
  CSchemaAttributePart* GetOwner() const { return m_pOwner; }
  // Both owners hear of it: the text may be one of their labels.
  void SetOwner(CSchemaAttributePart* owner);
  int GetX() const { return m_x; }
  int GetY() const { return m_y; }
  CPoint GetAnchor() const { return CPoint(m_x, m_y); }
  void SetPosition(int x, int y);
  BYTE GetAlignment() const { return m_alignment; }
  // Values outside 0 to 8 are refused.
  BOOL SetAlignment(BYTE alignment);
  BYTE GetDisplayMode() const { return m_display; }
  void SetDisplayMode(BYTE mode);
  COLORREF GetColor() const { return m_color; }
  void SetColor(COLORREF color) { m_color = color; }
  BOOL IsVertical() const { return m_vertical != 0; }
  void SetVertical(BOOL vertical);
  SHORT GetTextType() const { return m_kind; }
  BOOL IsBoxStale() const { return m_bBoxStale != 0; }
  void MarkBoxStale() { m_bBoxStale = 1; }
  // The box as it stands, without measuring.
  CVlRect GetTextBox() const;
  // Stores a measured box and clears the stale flag (an owner showing the
  // text under another value keeps the box of what is shown).
  void StoreBox(const CVlRect& box) const;

 protected:
  // Whether hidden texts are shown: the shell's preferences.
  static BOOL HiddenItemsShown();

  COLORREF m_color = 0xFFFFFF;
  BYTE m_alignment = kTextAlignBottomLeft;
  BYTE m_display = 1;
  SHORT m_kind = QS_TEXT_PLAIN;
  int m_x = 0;
  int m_y = 0;
  int m_vertical = 0;
  mutable BYTE m_bBoxStale = 1;
  // Whether a derived text's value and keyword are strings another object
  // holds rather than its own (kept here, where they take no room).
  bool m_valueShared = false;
  bool m_keywordShared = false;
  // The box's room holds a box of the other kind (see m_box).
  mutable bool m_otherBox = false;
  CSerialFont* m_pFont = nullptr;  // one use of an entry of m_pFontList
  CAttribFontList* m_pFontList = nullptr;
  CSchemaAttributePart* m_pOwner = nullptr;

  // The box becomes a copy of box (as it is: StoreBox normalises).
  void KeepBox(const CVlRect& box) const;

  // The value or kind is about to change: an owner that offers labels
  // tells its points.
  void LabelMayChange() const;

 private:
  // Its read takes its elements while labels are quiet, when neither
  // owner would hear of the change SetOwner tells.
  friend class CSchemaAttributePart;
  // Alignment, vertical flag and escapement after the points were turned.
  void TurnProperties(int code);
  // x and y; kind, alignment and display; colour and vertical flag, as
  // the stream holds them side by side.
  struct ReadFields {
    ULONGLONG position = 0;
    DWORD kindAndAlignment = 0;
    ULONGLONG look = 0;
  };
  // A plain box's corners and the fields after it.
  struct PlainText {
    LONG left, top, right, bottom;
    ReadFields fields;
  };
  // Whether the bytes at `at` (after the box's class tag) are a plain box
  // of a schema the drawing objects read and the fields after it: then
  // taken into `text`.
  static bool PlainTextAt(const BYTE* at, UINT boxSchema, PlainText& text);
  // The box and the fields after it, read where a memory archive holds a
  // plain box of a schema the drawing objects read after the box's class
  // tag; false, nothing read, otherwise.
  bool ReadPlainBox(CArchive& ar, UINT boxSchema, ReadFields& fields);
  // The fields read; an alignment outside 0 to 8 is an archive error.
  void TakeReadFields(const ReadFields& fields);
  // The font's reference and the font the text then holds.
  void TakeReadFont(CArchive& ar);
  // The font read when it is not the one the text holds already.
  void TakeOtherReadFont(CArchive& ar, CSerialFont* font, CAttribFontList* list);
  void ReleaseOwnFont();
  // The box becomes the plain one of these corners.
  void KeepPlainBox(int left, int top, int right, int bottom) const;
  // Deletes a box of the other kind; the room then holds no box.
  void DropOtherBox() const;

  // The measured box is a cache: const measuring refreshes it. Every text
  // keeps one, so the plain box measuring makes (axis-parallel, the
  // default pen, no fill) is kept as its corners 0 and 2; any other, as a
  // file may hold one, whole on the heap, the text's own, its pointer in
  // the same room (m_otherBox tells which): hardly any text has one, and a
  // pointer beside the corners would cost every text eight bytes.
  struct PlainBox {
    int left, top, right, bottom;
  };
  union BoxRoom {
    PlainBox plain;
    CVlRect* other;  // owned, while m_otherBox
  };
  mutable BoxRoom m_box{PlainBox{0, 0, 1, 1}};
};
