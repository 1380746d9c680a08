/*
 * Registers FakeLine with archives, which recreate it through its default constructor.
 */
#include "Fakes.h"

IMPLEMENT_SERIAL(FakeLine, CSchemaAttributePart, 1)
