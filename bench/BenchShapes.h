// The shape the design benchmarks build their designs from.
#pragma once

#include <memory>

#include "model/Shape.h"
#include "model/ShapePin.h"
#include "model/SubShape.h"
#include "model/VlText.h"

// The chain builders also use this width to start the first wire at the right-hand pin of the
// resistor before it.
inline constexpr int kBenchResistorWidth = 200;

// A two-pin resistor: pins at (0, 50) and (kBenchResistorWidth, 50).
inline std::unique_ptr<CShape> MakeBenchResistor() {
  auto shape = std::make_unique<CShape>();
  shape->Reset();
  shape->SetName("RES");
  shape->GetNameText().SetText("R?");
  CSubShape gate;
  gate.SetPartsPerPackage(1);
  gate.SetOutline(0, 0, kBenchResistorWidth, 100);
  gate.GetNameText().SetText("$");
  // Parallel to numbers: pin "1" sits on the left edge at x = 0, pin "2" on the right edge at x =
  // 200.
  const int xs[] = {0, kBenchResistorWidth};
  const char* numbers[] = {"1", "2"};
  for (int i = 0; i < 2; ++i) {
    CShapePin pin;
    // Only the left pin gets the facing flag. At y = 50 both pins are halfway up the 100-unit
    // outline.
    pin.Init(xs[i], 50, 0, i == 0 ? PIN_FACES_MINUS_X : 0, PIN_TYPE_INPUT, 0x808000);
    pin.AddNumberTexts(1);
    CVlText number;
    number.SetText(numbers[i]);
    pin.SetNumberText(0, number);
    gate.AddShapePin(pin);
  }
  shape->AddSubShape(gate);
  return shape;
}
