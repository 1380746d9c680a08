/*
 * Builds a shape with two gate kinds for tests to use. MakeGateShape fills a NAND and then a power
 * sub-shape, with AddPin creating each pin and its numbers, adds each sub-shape once it is
 * finished, and hands the shape to the caller as its owner.
 */
#include "ShapeFixture.h"

#include "model/VlArc.h"
#include "model/VlAttribute.h"
#include "model/VlLine.h"
#include "model/VlRect.h"
#include "model/VlText.h"

namespace shape_test {

namespace {

CVlText Text(const char* value) {
  CVlText text;
  text.SetText(value);
  return text;
}

void AddPin(CSubShape& gate, int x, int y, int orientation, BYTE type, BYTE style,
            std::initializer_list<const char*> numbers) {
  CShapePin pin;
  // Init takes style before type, the reverse of this function's own parameters; both are BYTE, so
  // a mix-up would compile.
  pin.Init(x, y, style, orientation, type, 0x00800000);
  // The slots must exist first, because SetNumberText refuses an index beyond the count and its
  // result is not looked at here.
  pin.AddNumberTexts(static_cast<int>(numbers.size()));
  int i = 0;
  for (const char* number : numbers) {
    CVlText text = Text(number);
    text.SetTextType(QS_TEXT_PINNUM);
    text.SetPosition(x, y + 10);
    pin.SetNumberText(i++, text);
  }
  gate.AddShapePin(pin);
}

}  // namespace

std::unique_ptr<CShape> MakeGateShape() {
  auto shape = std::make_unique<CShape>();
  shape->Reset();  // no default sub-shape: both gate kinds come from here
  shape->SetName("74HC00");
  shape->GetNameText().SetText("U?");
  shape->GetNameText().SetPosition(0, 220);
  CVlAttribute device;
  device.SetKeyword("QS_DEVICE");
  device.SetText("74HC00");
  shape->AddAttribute(&device);
  CVlAttribute maker;
  maker.SetKeyword("MAKER");
  maker.SetText("NXP");
  shape->AddAttribute(&maker);

  CSubShape nand;
  nand.SetName("NAND");
  nand.SetPartsPerPackage(4);
  nand.SetOutline(0, 0, 400, 200);
  nand.GetNameText().SetText("$");
  nand.GetNameText().SetPosition(200, 210);
  CVlLine body(100, 20, 100, 180);
  body.SetLineColor(0x000080);
  nand.GetDrawing().AddClone(body);
  CVlArc front;
  front.Set(200, 20, 200, 180, 200, 100);
  nand.GetDrawing().AddClone(front);
  // Each NAND pin carries four numbers to match the four parts per package. Read by position
  // across the three pins they give 1, 2, 3, then 4, 5, 6, then 9, 10, 8, then 12, 13, 11.
  AddPin(nand, 100, 50, PIN_FACES_MINUS_X, PIN_TYPE_INPUT, PIN_STYLE_DIRECTION,
         {"1", "4", "9", "12"});
  AddPin(nand, 100, 150, PIN_FACES_MINUS_X, PIN_TYPE_INPUT, PIN_STYLE_DIRECTION,
         {"2", "5", "10", "13"});
  AddPin(nand, 300, 100, PIN_FACES_PLUS_X, PIN_TYPE_OUTPUT,
         PIN_STYLE_DIRECTION | PIN_STYLE_INVERTED, {"3", "6", "8", "11"});
  CVlAttribute function;
  function.SetKeyword("FUNCTION");
  function.SetText("NAND2");
  nand.AddAttribute(&function);
  shape->AddSubShape(nand);

  CSubShape power;
  power.SetName("PWR");
  power.SetPartsPerPackage(1);
  power.SetExternalSwap(FALSE);
  power.SetOutline(0, 0, 200, 200);
  CVlRect frame(20, 20, 180, 180);
  power.GetDrawing().AddClone(frame);
  AddPin(power, 100, 180, PIN_FACES_PLUS_Y, PIN_TYPE_POWER, PIN_STYLE_HIDDEN, {"14"});
  AddPin(power, 100, 20, PIN_FACES_MINUS_Y, PIN_TYPE_POWER, PIN_STYLE_HIDDEN, {"7"});
  shape->AddSubShape(power);
  return shape;
}

}  // namespace shape_test
