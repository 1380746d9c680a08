// The two built-in shapes every sheet symbol is drawn from, and the start of
// a new design built on them.
#include <memory>

#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/DocVariant.h"
#include "model/Shape.h"
#include "model/ShapePin.h"
#include "model/SubShape.h"
#include "model/VlAttribute.h"
#include "platform/qsdraw/Rectangle.h"
#include "sheet/Sheet.h"

namespace {

constexpr COLORREF kFrameColor = RGB(0, 0, 255);
constexpr COLORREF kPinColor = RGB(0, 128, 128);
constexpr COLORREF kPinTextColor = RGB(0, 127, 0);
constexpr COLORREF kPinNumberColor = RGB(0, 127, 127);

struct PinAttribute {
  const char* keyword;
  const char* value;
  BYTE display;
  BYTE alignment;
  int x, y;
};

// The attributes are added as first, then second, so their order is part of the template: pin 1
// starts with its net name, pin 2 with its pin name.
struct PinTemplate {
  int x, y;
  PinAttribute first, second;
  const char* number;
  int numberX, numberY;
};

// Pin 2's net name sits at (0, 100) like pin 1's: sub-sheet ports are made
// from these pins and stored designs carry that position.
constexpr PinTemplate kSheetPins[] = {
    {50,
     100,
     {"QS_NETNAME", "VCC", 0, 5, 0, 100},
     {"QS_PINNAME", "VCC", 1, 3, 50, 100},
     "1",
     0,
     100},
    {50, 50, {"QS_PINNAME", "GND", 1, 3, 50, 50}, {"QS_NETNAME", "GND", 0, 5, 0, 100}, "2", 0, 50},
};

void AddPinAttribute(CShapePin& pin, const PinAttribute& spec) {
  CVlAttribute attribute;
  const CString keyword(spec.keyword);
  // Only the net name is given its type along with the keyword; "QS_PINNAME" sets the keyword
  // alone.
  if (keyword == "QS_NETNAME")
    attribute.SetKeywordAndType(keyword, QS_NETNAME);
  else
    attribute.SetKeyword(keyword);
  attribute.SetText(spec.value);
  attribute.SetDisplayMode(spec.display);
  attribute.SetAlignment(spec.alignment);
  attribute.SetPosition(spec.x, spec.y);
  attribute.SetColor(kPinTextColor);
  pin.AddAttribute(&attribute);
}

// Builds what both sheet shapes share; withPins only decides whether the kSheetPins entries are
// added at the end.
std::unique_ptr<CShape> BuildSheetShape(const char* name, bool withPins) {
  auto shape = std::make_unique<CShape>();
  shape->SetName(name);
  shape->GetNameText().SetText("?");
  shape->GetNameText().SetTextType(0);
  shape->SetShowInNetlist(FALSE);
  // The device text repeats the shape's name but stays hidden; a shape without this attribute is
  // left as it is.
  if (CVlAttribute* device = shape->FindAttribute("QS_DEVICE")) {
    device->SetText(name);
    device->SetDisplayMode(CVlAttribute::displayHidden);
    device->SetPosition(50, 200);
  }

  // A new shape comes with its one, empty sub-shape.
  CSubShape& subShape = *shape->GetSubShape(0);
  subShape.SetName("SHEET");
  subShape.GetNameText().SetText("$");
  subShape.SetExternalSwap(FALSE);
  subShape.SetOutline(0, 0, 275, 275);
  auto frame = std::make_unique<CRectangle>();
  // The frame starts at x 50, the x of both pins, so moving one without the other would separate
  // them.
  frame->Set(50, 25, 225, 250, 0, 2, kFrameColor);
  subShape.GetDrawing().Add(std::move(frame));

  if (withPins) {
    for (const PinTemplate& spec : kSheetPins) {
      CShapePin pin;
      pin.Init(spec.x, spec.y, 0, PIN_FACES_MINUS_X, PIN_TYPE_PASSIVE, kPinColor);
      AddPinAttribute(pin, spec.first);
      AddPinAttribute(pin, spec.second);
      CVlText number;
      number.SetText(spec.number);
      number.SetTextType(1);
      number.SetDisplayMode(CVlAttribute::displayValue);
      number.SetPosition(spec.numberX, spec.numberY);
      number.SetColor(kPinNumberColor);
      // The slot has to be there before index 0 can be filled.
      pin.AddNumberTexts(1);
      pin.SetNumberText(0, number);
      subShape.AddShapePin(pin);
    }
  }
  return shape;
}

}  // namespace

// The built shape is freed on return, so the document has to keep a copy, under the name
// StartNewDesign looks up.
void CPardoDoc::CreateSheetShape() {
  const auto shape = BuildSheetShape(kSheetShapeName, true);
  AddShapeCopy(*shape, kSheetShapeName);
}

void CPardoDoc::CreateNoPinSheetShape() {
  const auto shape = BuildSheetShape(kNoPinSheetShapeName, false);
  AddShapeCopy(*shape, kNoPinSheetShapeName);
}

// Sets up a design with one sheet. The order matters: the sheet shape must be in the document
// before FindShape looks it up for the root sheet, and the root gets its document before AddSheet
// takes it over. After that only the returned pointer may be used, as root is empty once moved
// from.
void CPardoDoc::StartNewDesign() {
  Shell().SetActiveDocument(this);
  CreateSheetShape();
  CDocVariant variant;
  variant.SetName(kDefaultVariantName);
  variant.SetVisible(TRUE);
  AddVariant(variant, nullptr);
  auto root = std::make_unique<CSheet>(FindShape(kSheetShapeName), this);
  root->SetDocRecursive(this);
  CSheet* sheet = AddSheet(std::move(root));
  CreateSheetPinConnections(sheet);
  m_strVersionMajor = kVersionMajor;
  m_strVersionMinor = kVersionMinor;
}
