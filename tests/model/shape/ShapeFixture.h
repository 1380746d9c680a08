// A multi-gate shape built in code, as the library converter would fill it:
// a quad NAND gate kind (four per package) and a power gate kind (one per
// package), with pins, name templates, drawings and attributes.
#pragma once

#include <memory>

#include "model/Shape.h"

namespace shape_test {

std::unique_ptr<CShape> MakeGateShape();

}  // namespace shape_test
