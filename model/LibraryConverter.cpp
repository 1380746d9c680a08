/*
 * Converts design shapes into library symbols and back by walking both trees in step: shape and
 * symbol, sub-shape and library shape, then graphics, pins and texts. Loading fills a temporary
 * symbol and translates it; text properties of free texts, attributes and pin numbers all pass
 * through LibTextToText. Saving takes two steps: AddShape collects converted symbols in m_symbols,
 * then SaveToLibrary hands over the whole collection. Both directions rely on the same layout,
 * with the outline box as drawing object 0 and the attribute type numbers 4 and 5 telling device
 * and name apart from ordinary attributes.
 */
#include "model/LibraryConverter.h"

#include <memory>

#include "model/Shape.h"
#include "model/ShapePin.h"
#include "model/SubShape.h"
#include "model/VlArc.h"
#include "model/VlAttribute.h"
#include "model/VlEllipse.h"
#include "model/VlLine.h"
#include "model/VlPie.h"
#include "model/VlPolygon.h"
#include "model/VlPolyline.h"
#include "model/VlRect.h"
#include "model/VlText.h"
#include "platform/qsdraw/Arc.h"
#include "platform/qsdraw/BBoxNC.h"
#include "platform/qsdraw/Ellipse.h"
#include "platform/qsdraw/Line.h"
#include "platform/qsdraw/Pie.h"
#include "platform/qsdraw/PolyLine.h"
#include "platform/qsdraw/Polygon.h"
#include "platform/qsdraw/Rectangle.h"
#include "platform/vllib/LibAttribute.h"
#include "platform/vllib/LibPin.h"
#include "platform/vllib/LibText.h"
#include "platform/vllib/VlLibDll.h"

namespace {

// Answers the slot itself by reference, so LibraryConverter reads and SetLibraryConverter writes
// the same pointer. Being a local static, it is ready on first use, whatever the order of static
// initialisation.
CLibraryConverter*& Installed() {
  static CLibraryConverter* converter = nullptr;
  return converter;
}

CString Upper(CString s) {
  s.MakeUpper();
  return s;
}

// Quarter turns 1 to 3 are kept and everything else becomes 0. The value is not masked: 5 gives 0,
// not 1.
int KeptOrientation(int orientation) {
  return orientation >= 1 && orientation <= 3 ? orientation : 0;
}

// The design primitive for a drawing-module graphic (codes 1 to 7), null
// for any other code.
std::unique_ptr<CDrawObject> DesignPrimitive(const CDrawObject& o) {
  std::unique_ptr<CDrawObject> made;
  switch (o.GetObjectType()) {
    case DRAWOBJ_LINE: made = std::make_unique<CVlLine>(); break;
    case DRAWOBJ_POLYLINE: made = std::make_unique<CVlPolyline>(); break;
    case DRAWOBJ_RECTANGLE: made = std::make_unique<CVlRect>(); break;
    case DRAWOBJ_ELLIPSE: made = std::make_unique<CVlEllipse>(); break;
    case DRAWOBJ_ARC: made = std::make_unique<CVlArc>(); break;
    case DRAWOBJ_PIE: made = std::make_unique<CVlPie>(); break;
    case DRAWOBJ_POLYGON: made = std::make_unique<CVlPolygon>(); break;
    default: return nullptr;
  }
  made->CopyFrom(o);  // points, pen and fill
  // The copy starts with selection state 0, whatever CopyFrom brought along.
  made->SetSelState(0);
  return made;
}

// The plain drawing-module object for a design primitive, null for any
// other code.
std::unique_ptr<CDrawObject> ModulePrimitive(const CDrawObject& o) {
  std::unique_ptr<CDrawObject> made;
  switch (o.GetObjectType()) {
    case DRAWOBJ_LINE: made = std::make_unique<CLine>(); break;
    case DRAWOBJ_POLYLINE: made = std::make_unique<CPolyLine>(); break;
    case DRAWOBJ_RECTANGLE: made = std::make_unique<CRectangle>(); break;
    case DRAWOBJ_ELLIPSE: made = std::make_unique<CEllipse>(); break;
    case DRAWOBJ_ARC: made = std::make_unique<CArc>(); break;
    case DRAWOBJ_PIE: made = std::make_unique<CPie>(); break;
    case DRAWOBJ_POLYGON: made = std::make_unique<CPolygon>(); break;
    default: return nullptr;
  }
  made->CopyFrom(o);
  made->SetSelState(0);
  return made;
}

// An object without points counts as lying at the origin, so point 0 is not asked of an empty
// list.
CPoint FirstPoint(const CDrawObject& o) {
  return o.GetPointCount() > 0 ? CPoint(o.GetPoint(0)) : CPoint(0, 0);
}

// Keyword and kind are set together because the way back looks these attributes up by kind:
// ShapeToSymbol asks for QS_PKGTYPE and SubShapeToLibShape for QS_VALUE.
void AddHidden(CShape& shape, const char* keyword, SHORT kind, const CString& value) {
  CVlAttribute attribute;
  attribute.SetKeywordAndType(keyword, kind);
  attribute.SetText(value);
  attribute.SetDisplayMode(CVlAttribute::displayHidden);
  shape.AddAttribute(&attribute);
}

// A zero offset makes no call, which is the case for elements of an outline whose lower corner is
// already the origin.
void Move(CDrawObject& o, const CPoint& offset) {
  if (offset.x != 0 || offset.y != 0) o.TransformObject(offset, CPoint(0, 0), 0);
}

}  // namespace

// The array holds plain pointers and does not delete what they point to, so the symbols are freed
// one by one here.
CLibraryConverter::~CLibraryConverter() {
  for (INT_PTR i = 0; i < m_symbols.GetSize(); ++i) delete m_symbols.GetAt(i);
  m_symbols.RemoveAll();
}

BOOL CLibraryConverter::LoadSymbol(const CString& libraryPath, const CString& symbolName,
                                   CShape& shape) {
  // The symbol is read into a temporary first, and the shape is reset only once that succeeded.
  // Resetting earlier would lose the caller's shape on a failed read.
  auto symbol = std::make_unique<CLibSymbol>();
  if (!VlLibDll_GetSymbol(libraryPath, symbolName, *symbol, 1)) return FALSE;
  shape.Reset();
  SymbolToShape(*symbol, shape);
  return TRUE;
}

void CLibraryConverter::AddShape(const CShape& shape) {
  // The unique_ptr frees the symbol if the conversion throws; release hands it to m_symbols, whose
  // elements the destructor deletes.
  auto symbol = std::make_unique<CLibSymbol>();
  ShapeToSymbol(shape, *symbol);
  m_symbols.Add(symbol.release());
}

// The collection is not cleared here, so a second call passes the earlier symbols again together
// with any added since.
BOOL CLibraryConverter::SaveToLibrary(const CString& libraryPath) {
  return VlLibDll_AddSymbol(libraryPath, m_symbols);
}

void CLibraryConverter::SymbolToShape(const CLibSymbol& symbol, CShape& shape) {
  shape.GetNameText().SetText(symbol.GetRefDes());
  // Only the first package type survives loading: a symbol with types A and B gives A. One with no
  // types gives "?", which ShapeToSymbol writes back as a type like any other text except "-".
  AddHidden(shape, "QS_PKGTYPE", QS_PKGTYPE,
            symbol.m_packageTypes.GetSize() > 0 ? symbol.m_packageTypes.GetAt(0) : CString("?"));
  // Every loaded shape gets a value attribute of "-". When it is saved again, that value goes to
  // each sub-shape that has none of its own.
  AddHidden(shape, CVlAttribute::kValueKeyword, QS_VALUE, "-");
  AddHidden(shape, "QS_DEVICE", QS_DEVICE, symbol.GetName());
  shape.SetName(symbol.GetName());
  shape.SetShowInNetlist(symbol.m_bShowInNetlist != 0);
  for (int i = 0; i < symbol.GetShapeCount(); ++i) {
    CSubShape subShape;
    LibShapeToSubShape(*symbol.GetShape(i), subShape);
    shape.AddSubShape(subShape);
  }
}

void CLibraryConverter::LibShapeToSubShape(const CLibShape& libShape, CSubShape& subShape) {
  // A count of 0 or less becomes 1, since PinToLibPin uses this number as its loop bound and would
  // otherwise write no pin number strings.
  subShape.SetPartsPerPackage(libShape.m_nPartsPerPackage > 0 ? libShape.m_nPartsPerPackage : 1);
  subShape.SetExternalSwap(libShape.m_bExternalSwap != 0);
  subShape.SetName(libShape.GetName());
  subShape.GetNameText().SetText(libShape.GetRefDesExtension());
  // TextToLibText recognises the name by this text type and then writes an attribute instead of a
  // plain text.
  subShape.GetNameText().SetTextType(QS_TEXT_NAME);
  // Object 0 is the outline box and not part of the drawing, which is why the loop below starts at
  // 1. With one point the outline shrinks to that point, with none to the origin.
  if (const CDrawObject* box = libShape.GetDrawObject(0)) {
    const CPoint a = box->GetPointCount() > 0 ? CPoint(box->GetPoint(0)) : CPoint(0, 0);
    const CPoint b = box->GetPointCount() > 1 ? CPoint(box->GetPoint(1)) : a;
    subShape.SetOutline(a.x, a.y, b.x, b.y);
  }
  for (int i = 1; i < libShape.GetDrawObjectCount(); ++i) {
    const CDrawObject& object = *libShape.GetDrawObject(i);
    // Graphics are tried first. A null answer means the element is no graphic, and it goes on to
    // the pin, text and attribute cases.
    if (auto primitive = DesignPrimitive(object))
      subShape.GetDrawing().Add(std::move(primitive));
    else
      LibElementToSubShape(subShape, object);
  }
}

// Sorts one non-graphic element into pin, text or attribute. A code outside those three groups
// adds nothing to the sub-shape.
void CLibraryConverter::LibElementToSubShape(CSubShape& subShape, const CDrawObject& object) {
  const int type = object.GetObjectType();
  if (type == DRAWOBJ_PIN || type == DRAWOBJ_LIBPIN) {
    const auto& pin = static_cast<const CPin&>(object);
    CShapePin shapePin;
    const CPoint at = FirstPoint(pin);
    shapePin.Init(at.x, at.y, BYTE(pin.GetStyle()), KeptOrientation(pin.GetOrientation()),
                  BYTE(pin.GetType()), pin.GetLineColor());
    // The casts to BYTE keep the low eight bits, so an id of 256 would arrive as 0.
    shapePin.SetSwapId(BYTE(pin.GetSwapID()));
    shapePin.SetInternalConnectId(BYTE(pin.GetInternalConnectID()));
    // Both pin codes are read through CPin, but only a CLibPin has number strings and attributes;
    // any other pin is added without them.
    if (const auto* libPin = dynamic_cast<const CLibPin*>(&pin)) {
      // One text serves as the pattern for all parts: font, colour and position come from the
      // pin's number once, and the loop then changes just the string.
      CVlText number;
      LibTextToText(number, *libPin->GetNumber());
      number.SetTextType(QS_TEXT_PINNUM);
      shapePin.AddNumberTexts(libPin->GetPartCount());
      for (int i = 0; i < libPin->GetPartCount(); ++i) {
        number.SetText(libPin->GetNumberString(i));
        shapePin.SetNumberText(i, number);
      }
      for (int i = 0; i < libPin->GetAttributeCount(); ++i) {
        const CText* source = libPin->GetAttribute(i);
        // The class of the local matters: LibTextToText sets a keyword only on a CVlAttribute, so
        // a source that is no plain text needs one to keep its keyword.
        if (source->IsObjectType(DRAWOBJ_TEXT, 0)) {
          CVlText text;
          LibTextToText(text, *source);
          shapePin.AddAttribute(&text);
        } else {
          CVlAttribute attribute;
          LibTextToText(attribute, *source);
          shapePin.AddAttribute(&attribute);
        }
      }
    }
    subShape.AddShapePin(shapePin);
  } else if (type == DRAWOBJ_TEXT || type == DRAWOBJ_LIBTEXT) {
    CVlText text;
    LibTextToText(text, static_cast<const CText&>(object));
    subShape.AddAttribute(&text);
  } else if (type == DRAWOBJ_ATTRIBUTE || type == DRAWOBJ_LIBATTRIBUTE) {
    const auto& source = static_cast<const CAttribute&>(object);
    // Type 5 is the name. It is copied over the sub-shape's single name text, which
    // LibShapeToSubShape filled from the extension beforehand, instead of joining the attribute
    // list.
    if (source.GetAttributeType() == 5) {
      CVlText name;
      LibTextToText(name, source);
      name.SetTextType(QS_TEXT_NAME);
      subShape.GetNameText().CopyFrom(name);
    } else {
      CVlAttribute attribute;
      LibTextToText(attribute, source);
      subShape.AddAttribute(&attribute);
    }
  }
}

// Fills text, display mode, placement and font of the target from a library text. For a plain
// CVlText the cast gives null, and the keyword step is skipped while the rest still applies.
void CLibraryConverter::LibTextToText(CVlText& target, const CText& source) {
  auto* attribute = dynamic_cast<CVlAttribute*>(&target);
  if (source.IsObjectType(DRAWOBJ_ATTRIBUTE, 0)) {
    const auto& a = static_cast<const CAttribute&>(source);
    const int type = a.GetAttributeType();
    if (attribute) {
      // Types 4 and 6 get a fixed keyword because their library keyword carries the value itself.
      // Type 5 leaves the keyword alone, and other types take theirs over in upper case.
      if (type == 4)
        attribute->SetKeywordAndType("QS_DEVICE", QS_DEVICE);
      else if (type == 6)
        attribute->SetKeywordAndType("QS_PKGTYPE", QS_PKGTYPE);
      else if (type != 5)
        attribute->SetKeyword(Upper(a.GetKeyword()));
    }
    if (type == 4 || type == 6) {
      // The device is written as the attribute's text, the keyword being
      // the shape name; older writers left the text empty.
      const bool fromText = type == 4 && !a.GetText().IsEmpty();
      // A type 4 source with keyword "abc" and text "x1" gives "X1", and with an empty text "ABC".
      // Type 6 always takes the keyword.
      target.SetText(Upper(fromText ? a.GetText() : a.GetKeyword()));
      target.SetDisplayMode(a.IsKeywordVisible() ? 1 : 0);
    } else {
      target.SetText(Upper(a.GetText()));
      // Mode 0 shows nothing, 1 the text, 2 keyword and text. A visible keyword with a hidden text
      // has no mode of its own and becomes 0. For type 5 the keyword flag decides alone, matching
      // TextToLibText, which stores the name's display state there.
      BYTE mode;
      if (type == 5)
        mode = a.IsKeywordVisible() ? 1 : 0;
      else if (!a.IsKeywordVisible())
        mode = a.IsTextVisible() ? 1 : 0;
      else
        mode = a.IsTextVisible() ? 2 : 0;
      target.SetDisplayMode(mode);
    }
  } else {
    target.SetDisplayMode(source.IsTextVisible() ? 1 : 0);
    target.SetText(Upper(source.GetText()));
  }
  // Any orientation but 0 counts as vertical, so 180 would be written back as 90.
  target.SetVertical(source.GetOrientation() != 0);
  target.SetAlignment(BYTE(source.GetAlignment()));
  target.SetColor(source.GetLineColor());
  const CPoint at = FirstPoint(source);
  target.SetPosition(at.x, at.y);
  LOGFONT font;
  source.GetLogFont(font);
  // With this flag the direction of font rotation follows the handedness of the coordinate system.
  // It is or-ed in to keep the other clipping bits.
  font.lfClipPrecision |= CLIP_LH_ANGLES;
  target.SetFont(font);
}

void CLibraryConverter::ShapeToSymbol(const CShape& shape, CLibSymbol& symbol) {
  symbol.RemoveAll();
  symbol.m_strName = shape.GetName();
  symbol.m_strRefDes = shape.GetNameText().GetText();
  // The shape's own package wins unless it is "-". Failing that, the first sub-shape with a real
  // package supplies it, where "-", "?" and an empty text do not count. If no sub-shape has one,
  // no type is added; a shape without sub-shapes gets "?".
  const CVlAttribute* package = shape.FindAttributeByType(QS_PKGTYPE);
  if (package && package->GetText() != "-") {
    symbol.m_packageTypes.Add(package->GetText());
  } else if (shape.GetSubShapeCount() == 0) {
    symbol.m_packageTypes.Add("?");
  } else {
    for (int i = 0; i < shape.GetSubShapeCount(); ++i) {
      const CVlAttribute* own = shape.GetSubShape(i)->FindAttributeByType(QS_PKGTYPE);
      if (own && own->GetText() != "-" && !own->GetText().IsEmpty() && own->GetText() != "?") {
        symbol.m_packageTypes.Add(own->GetText());
        break;
      }
    }
  }
  symbol.m_bShowInNetlist = shape.GetShowInNetlist() ? 1 : 0;
  for (int i = 0; i < shape.GetSubShapeCount(); ++i)
    SubShapeToLibShape(*shape.GetSubShape(i), symbol, shape);
}

void CLibraryConverter::SubShapeToLibShape(const CSubShape& subShape, CLibSymbol& symbol,
                                           const CShape& shape) {
  auto libShape = std::make_unique<CLibShape>();
  libShape->m_bExternalSwap = subShape.GetExternalSwap() ? 1 : 0;
  libShape->m_nPartsPerPackage = subShape.GetPartsPerPackage();
  libShape->m_strName = subShape.GetName();
  libShape->m_strRefDesExtension = subShape.GetNameText().GetText();
  const CVlRect& outline = subShape.GetOutline();
  // Moves the outline's lower corner to the origin. An outline from (100, 50) to (300, 250) gives
  // offset (-100, -50) and a box of 200 by 200, and a pin at (100, 80) lands on (0, 30).
  const CPoint offset(-outline.MinX(), -outline.MinY());
  auto box = std::make_unique<CBBoxNC>();
  box->Set(0, 0, outline.MaxX() - outline.MinX(), outline.MaxY() - outline.MinY());
  // The box must be added before anything else, because loading takes object 0 as the outline. It
  // is already at the origin and so bypasses append.
  libShape->m_drawObjects.Add(box.release());
  // Takes ownership of the object: it is shifted with the outline and then belongs to the library
  // shape's list.
  auto append = [&](CDrawObject* object) {
    Move(*object, offset);
    libShape->m_drawObjects.Add(object);
  };
  const C2DDraw& drawing = subShape.GetDrawing();
  for (int i = 0; i < drawing.GetCount(); ++i)
    if (auto primitive = ModulePrimitive(*drawing.GetAt(i))) append(primitive.release());
  for (int i = 0; i < subShape.GetPinCount(); ++i)
    append(PinToLibPin(*subShape.GetPin(i), subShape.GetPartsPerPackage()));
  // The shape's value is written only where the sub-shape has none, so that a sub-shape's own
  // value is not joined by a second one.
  if (!subShape.FindAttributeByType(QS_VALUE))
    if (const CVlAttribute* value = shape.FindAttributeByType(QS_VALUE))
      append(TextToLibText(*value, &shape, &subShape));
  for (int i = 0; i < subShape.GetAttributeCount(); ++i)
    if (const CVlText* element = subShape.GetAttribute(i))
      append(TextToLibText(*element, &shape, &subShape));
  append(TextToLibText(subShape.GetNameText(), &shape, &subShape));
  symbol.m_shapes.Add(libShape.release());
}

CLibPin* CLibraryConverter::PinToLibPin(const CShapePin& pin, int partsPerPackage) {
  auto libPin = std::make_unique<CLibPin>();
  for (int i = 0; i < pin.GetAttributeCount(); ++i) {
    if (const CVlText* element = pin.GetAttribute(i)) {
      // The null shape and sub-shape make TextToLibText treat these as ordinary attributes of type
      // 0. The converted text stays owned here and is freed at the end of each turn, unlike the
      // objects given to append.
      std::unique_ptr<CText> converted(TextToLibText(*element, nullptr, nullptr));
      libPin->AddAttribute(converted.get());
    }
  }
  libPin->SetInternalConnectID(pin.GetInternalConnectId());
  libPin->SetLineColor(pin.GetColor());
  libPin->SetOrientation(KeptOrientation(pin.GetOrientation()));
  libPin->AddPoint(pin.GetX(), pin.GetY());
  libPin->SetStyle(pin.GetStyle());
  libPin->SetType(pin.GetPinType());
  libPin->SetSwapID(pin.GetSwapId());
  // A pin without number texts keeps an empty number.
  if (const CVlText* first = pin.GetNumberText(0)) {
    std::unique_ptr<CText> number(TextToLibText(*first, nullptr, nullptr));
    libPin->SetNumber(*number);
  }
  // The part count comes before the strings, which are set by part index. A part without a number
  // text is passed over.
  libPin->SetPartCount(partsPerPackage);
  for (int i = 0; i < partsPerPackage; ++i)
    if (const CVlText* text = pin.GetNumberText(i)) libPin->SetNumberString(i, text->GetText());
  return libPin.release();
}

// Builds a library text or attribute that the caller owns. The name is a plain text in the design
// but needs a keyword in the library, so it takes the attribute branch.
CText* CLibraryConverter::TextToLibText(const CVlText& object, const CShape* shape,
                                        const CSubShape* subShape) {
  const bool plainText = object.GetType() == QS_TYPE_TEXT && object.GetTextType() != QS_TEXT_NAME;
  std::unique_ptr<CText> made;
  if (plainText)
    made = std::make_unique<CLibText>();
  else
    made = std::make_unique<CLibAttribute>();
  const CPoint position = object.GetAnchor();
  made->AddPoint(position.x, position.y);
  const CVlRect box = object.GetBoundingRect();
  made->SetBBoxSize(box.MaxX() - box.MinX(), box.MaxY() - box.MinY());
  made->CalculateAlignmentPoint(position);
  const BYTE display = object.GetDisplayMode();
  made->SetTextVisible(display != 0);
  made->SetText(object.GetText());
  if (!plainText) {
    auto* attribute = static_cast<CLibAttribute*>(made.get());
    attribute->SetKeywordVisible(display == 2);
    const SHORT kind = object.GetTextType();
    // Name and device take their keywords from the surrounding shape, so both pointers are needed;
    // pin texts come without them.
    const bool placed = shape != nullptr && subShape != nullptr;
    // The keyword holds the shape's reference text and the text holds the extension. With one
    // sub-shape and one part the extension is hidden; a second of either shows it. The display
    // mode lives in the keyword flag, where LibTextToText reads it back.
    if (placed && kind == QS_TEXT_NAME) {
      attribute->SetKeyword(shape->GetNameText().GetText());
      attribute->SetAttributeType(5);
      attribute->SetTextVisible(subShape->GetPartsPerPackage() > 1 ||
                                shape->GetSubShapeCount() > 1);
      attribute->SetKeywordVisible(display != 0);
    } else if (placed && kind == QS_DEVICE) {
      attribute->SetKeyword(shape->GetName());
      attribute->SetAttributeType(4);
      attribute->SetTextVisible(shape->GetSubShapeCount() > 1);
      attribute->SetKeywordVisible(display != 0);
    } else {
      // A name text converted without a shape is no CVlAttribute and gets an empty keyword.
      const auto* keyed = dynamic_cast<const CVlAttribute*>(&object);
      attribute->SetKeyword(keyed ? keyed->GetKeyword() : CString());
      attribute->SetAttributeType(0);
    }
  }
  made->SetAlignment(object.GetAlignment());
  LOGFONT font;
  if (object.GetLogFont(font)) made->SetLogFont(font);
  made->SetOrientation(object.IsVertical() ? 90 : 0);
  made->SetLineColor(object.GetColor());
  return made.release();
}

// The fallback is built on the first call and lasts until the program ends. An installed converter
// is used by reference, so it must outlive its installation.
CLibraryConverter& LibraryConverter() {
  static CLibraryConverter real;
  CLibraryConverter* installed = Installed();
  return installed != nullptr ? *installed : real;
}

// Passing the answer back in a later call restores the earlier state, null included.
CLibraryConverter* SetLibraryConverter(CLibraryConverter* converter) {
  CLibraryConverter* previous = Installed();
  Installed() = converter;
  return previous;
}
