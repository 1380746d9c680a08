// The program's string resources: texts looked up by number through
// CString::LoadString and the message boxes.
#pragma once

#include "platform/mfc/AfxTypes.h"

// The text of string resource id, or null when the table has none.
const char* VlLookupString(UINT id);

// Makes the table the one behind CString::LoadString. The library also does
// this by itself when it is loaded; calling it again is harmless.
void VlInstallStringTable();
