// The "Style && Color" property page of a remark line, arc or rectangle. It
// keeps a colour, a pen style, a line thickness and the window the object
// repaints itself in: the object fills the values before the page is added
// and reads them back when asked whether its properties changed and when
// the page is applied. The user-interface layer puts the dialog over it;
// the handlers below are what its controls call.
#pragma once

#include "platform/ui/PropertySheet.h"

// What the page needs of the object it edits.
class CStyleAndColorTarget {
 public:
  // Takes the page's values over; FALSE keeps the page open and marked.
  virtual BOOL ApplyStyleAndColor() = 0;
  // Whether the page's values differ from the object's.
  virtual BOOL StyleAndColorChanged() = 0;
  // Only a line offers the choice of pen style.
  virtual BOOL OffersLineStyle() const = 0;

 protected:
  ~CStyleAndColorTarget() = default;
};

class CStyleAndColor : public CPropertyPage {
  DECLARE_DYNAMIC(CStyleAndColor)

 public:
  static constexpr const char* kCaption = "Style && Color";
  static constexpr int kMinThickness = 1;
  static constexpr int kMaxThickness = 1000;
  // The entries of the style list, at the positions of their pen style.
  static constexpr int kStyleCount = 4;
  static const char* const kStyleNames[kStyleCount];

  // Neither the object nor the window is owned; either may be null.
  CStyleAndColor(CStyleAndColorTarget* object, CWnd* window);

  COLORREF GetColor() const { return m_color; }
  void SetColor(COLORREF color) { m_color = color; }
  BYTE GetPenStyle() const { return m_style; }
  void SetPenStyle(BYTE style) { m_style = style; }
  int GetLineWidth() const { return m_thickness; }
  void SetLineWidth(int thickness) { m_thickness = thickness; }
  CWnd* GetWindow() const { return m_pWindow; }

  // Whether the style list is shown: for lines only.
  BOOL ShowsStyleList() const;

  // --- The controls ---
  // A thickness outside 1 to 1000 is refused and the previous value stays.
  // Otherwise the page is marked modified exactly when the object's
  // properties now differ.
  BOOL EditThickness(int thickness);
  // Position 0 to 3 of the style list; anything else is refused.
  BOOL PickStyle(int position);
  // The colour button: a new colour always marks the page.
  void PickColor(COLORREF color);

  // The object takes the values over, then the framework's apply runs.
  BOOL OnApply() override;

 private:
  CStyleAndColorTarget* m_pObject;
  CWnd* m_pWindow;
  COLORREF m_color = 0;
  BYTE m_style = 0;
  int m_thickness = kMinThickness;
};
