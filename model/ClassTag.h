// The class tag that a design object writes before its base's data.
#pragma once

#include "platform/mfc/Archive.h"

// Storing writes the class reference of `cls`; loading reads one and
// requires that very class (anything else is an archive error). Answers the
// stored schema when loading, NO_SCHEMA when storing. The archive's pending
// object schema is left untouched.
UINT SerializeClassTag(CArchive& ar, const CRuntimeClass* cls);
