// The window-free half of data exchange: numbers to and from text, and the
// framework's prompts.
#include <cerrno>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/DataExchange.h"

namespace {

// The cast matters for accented 8-bit characters: isspace is undefined for a negative char.
const char* SkipBlanks(const char* p) {
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

}  // namespace

CString VlFrameworkPrompt(UINT id) {
  CString text;
  // The string table comes first; an id known to neither source gives an empty text.
  if (text.LoadString(id)) return text;
  switch (id) {
    case AFX_IDP_PARSE_INT:
      return "Please enter an integer.";
    case AFX_IDP_PARSE_REAL:
      return "Please enter a number.";
    case AFX_IDP_PARSE_INT_RANGE:
      return "Please enter an integer between %1 and %2.";
    case AFX_IDP_PARSE_REAL_RANGE:
      return "Please enter a number between %1 and %2.";
    case AFX_IDP_PARSE_STRING_SIZE:
      return "Please enter no more than %1 characters.";
    case AFX_IDP_PARSE_RADIO_BUTTON:
      return "Please select a button.";
    case AFX_IDP_PARSE_BYTE:
      return "Please enter an integer between 0 and 255.";
    case AFX_IDP_PARSE_UINT:
      return "Please enter a positive integer.";
    default:
      return CString();
  }
}

// Null text counts as empty and fails. On failure *value is left as it was.
BOOL VlParseInt(const char* text, long long minVal, long long maxVal, long long* value) {
  const char* p = SkipBlanks(text ? text : "");
  if (!*p) return FALSE;
  // Unsigned types take no sign: "-1" is not a positive integer.
  if (minVal >= 0 && *p == '-') return FALSE;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(p, &end, 10);
  // No digits at all, or a number beyond long long.
  if (end == p || errno == ERANGE) return FALSE;
  // "12 " passes, while "12a" and "12.5" stop at a character that is not blank and fail.
  if (*SkipBlanks(end) != '\0') return FALSE;
  if (v < minVal || v > maxVal) return FALSE;
  *value = v;
  return TRUE;
}

BOOL VlParseDouble(const char* text, double* value) {
  const char* p = SkipBlanks(text ? text : "");
  if (!*p) return FALSE;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(p, &end);
  // strtod also reads "inf" and "nan", hence the isfinite test; "1e999" is refused as out of
  // range.
  if (end == p || errno == ERANGE || !std::isfinite(v)) return FALSE;
  if (*SkipBlanks(end) != '\0') return FALSE;
  *value = v;
  return TRUE;
}

// DBL_DIG is 15 digits, few enough that 0.1 prints as "0.1" and not as 0.10000000000000001.
CString VlFormatDouble(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", DBL_DIG, value);
  return buffer;
}
