/*
 * Draws one gate of a shape with pins, texts and name label, using the base class's box and
 * mapping. The caller supplies both the shape and the gate; while either is missing, DrawItem
 * paints just the background. Drawing runs from the gate's outline through its pins and the extra
 * primitives to the attributes and finally the label, so later items lie on top. The shown
 * repetition selects the pin numbers and the letter in the label.
 */
#include "app/controls/SymbolPreviewCtrl.h"

#include "app/services/ShellServices.h"
#include "app/settings/Preferences.h"
#include "model/Shape.h"
#include "model/ShapePin.h"
#include "model/SubShape.h"
#include "model/VlAttribute.h"
#include "model/VlText.h"
#include "platform/gdi/DC.h"
#include "platform/qsdraw/DrawObject.h"
#include "view/draw/SchemaDraw.h"

IMPLEMENT_DYNAMIC(CSymbolPreviewCtrl, CSymbolPreviewBase)

namespace {

// Texts are drawn through copies, so drawing never changes the shape's own.
void DrawTextCopy(CSchemaDraw& draw, const CVlText& text, const CString* value = nullptr) {
  // The copy has the same class as the source, so an attribute is drawn by CVlAttribute's Draw;
  // the type test is also what permits the cast.
  if (text.GetType() == QS_TYPE_ATTRIBUTE) {
    CVlAttribute copy;
    copy.CopyFrom(static_cast<const CVlAttribute&>(text));
    if (value != nullptr) copy.SetText(*value);
    copy.Draw(&draw, 0);
  } else {
    CVlText copy;
    copy.CopyFrom(text);
    if (value != nullptr) copy.SetText(*value);
    copy.Draw(&draw, 0);
  }
}

}  // namespace

// Resets the repetition, so SetShownRepetition has to come after this call. The gate is appended
// to the fitted objects, and a later SetObjects would drop it from them.
void CSymbolPreviewCtrl::SetShownObject(CSubShape* subShape) {
  m_pSubShape = subShape;
  m_repetition = 0;
  m_objects.Add(subShape);
}

// With four parts per package, repetition 1 gives "7400.B". Repetition 0, or one past the letter
// Z, falls back to the gate's own name, as does a shape of several gates packed singly. A lone
// gate packed once gives plain "7400".
CString CSymbolPreviewCtrl::NameLabel(const CShape& shape, const CSubShape& subShape,
                                      int repetition) {
  CString label = shape.GetNameText().GetText();
  if (subShape.GetPartsPerPackage() > 1 && repetition > 0 && repetition < 26)
    label += CString(".") + static_cast<char>('A' + repetition);
  else if (subShape.GetPartsPerPackage() > 1 || shape.GetSubShapeCount() > 1)
    label += "." + subShape.GetNameText().GetText();
  return label;
}

void CSymbolPreviewCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = item != nullptr ? VlOwnerDrawDC(item->hDC) : nullptr;
  if (dc == nullptr) return;
  CRect rect(item->rcItem);
  dc->FillSolidRect(&rect, PreviewBackgroundColor());
  if (m_pSubShape == nullptr || m_pShape == nullptr || m_objects.IsEmpty()) return;
  if (item->itemAction != ODA_DRAWENTIRE) return;
  CVlRect box;
  if (!ObjectsBox(box)) return;
  const int saved = dc->SaveDC();
  PrepareDC(dc, rect.Width(), rect.Height());
  // A private copy: the preview always shows what a placed part can show,
  // whatever the user chose to hide.
  CPreferences preferences;
  preferences.CopyFrom(Shell().Preferences());
  preferences.Attributes = 1;
  preferences.DeviceName = 1;
  preferences.PinNumbers = 1;
  preferences.ReferenceDesignator = 1;
  preferences.BlackAndWhite = 0;
  CSchemaDrawSetting setting;
  setting.SetColors(Shell().Colors());
  setting.SetPreferences(&preferences);
  CSchemaDraw draw;
  draw.InitDraw(dc, &setting);
  // Top and bottom are swapped against a screen rectangle because y grows upwards in this mapping.
  draw.SetClipRect(CRect(box.MinX(), box.MaxY(), box.MaxX(), box.MinY()));

  const CSubShape& gate = *m_pSubShape;
  gate.Draw(&draw, 0);
  for (int p = 0; p < gate.GetPinCount(); ++p) {
    const CShapePin* pin = gate.GetPin(p);
    if (pin == nullptr) continue;
    pin->DrawPin(&draw, gate.GetOutline(), pin->GetColor(), CPoint(0, 0), 0, FALSE, FALSE);
    for (int a = 0; a < pin->GetAttributeCount(); ++a)
      if (const CVlText* text = pin->GetAttribute(a)) text->Draw(&draw, 0);
    // A pin without number texts shows no number.
    if (const CVlText* number = pin->GetNumberText(m_repetition)) DrawTextCopy(draw, *number);
  }
  for (INT_PTR i = 0; i < m_drawObjects.GetSize(); ++i)
    if (auto* object = static_cast<CDrawObject*>(m_drawObjects[i])) object->Draw(draw, 0);
  const bool severalGates = m_pShape->GetSubShapeCount() > 1;
  for (int a = 0; a < gate.GetAttributeCount(); ++a) {
    const CVlText* text = gate.GetAttribute(a);
    if (text == nullptr) continue;
    // Among several gates the device text needs the gate's name to be unambiguous: "7400" on gate
    // "A" is drawn as "7400.A". The shape's own attributes further down are drawn unchanged.
    if (text->GetTextType() == QS_DEVICE && severalGates) {
      const CString value = text->GetText() + "." + gate.GetName();
      DrawTextCopy(draw, *text, &value);
    } else {
      DrawTextCopy(draw, *text);
    }
  }
  for (int a = 0; a < m_pShape->GetAttributeCount(); ++a)
    if (const CVlText* text = m_pShape->GetAttribute(a)) DrawTextCopy(draw, *text);
  const CString label = NameLabel(*m_pShape, gate, m_repetition);
  // The gate's name text serves as the template for the label; just its wording is replaced.
  DrawTextCopy(draw, gate.GetNameText(), &label);
  draw.EndDraw();
  dc->RestoreDC(saved);
}
