// Dialog data exchange: members to controls (UpdateData(FALSE)) and back
// with validation (UpdateData(TRUE)). A value that does not pass shows the
// framework's message, puts the focus on its control and ends the exchange,
// so that UpdateData answers FALSE and the dialog stays open.
#pragma once

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/String.h"
#include "platform/ui/CmdTarget.h"

class CWnd;

// The framework's prompts, by string id. The program's string table may
// give other texts at these ids; without it these are used.
constexpr UINT AFX_IDP_PARSE_INT = 0xF110;
constexpr UINT AFX_IDP_PARSE_REAL = 0xF111;
constexpr UINT AFX_IDP_PARSE_INT_RANGE = 0xF112;
constexpr UINT AFX_IDP_PARSE_REAL_RANGE = 0xF113;
constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 0xF114;
constexpr UINT AFX_IDP_PARSE_RADIO_BUTTON = 0xF115;
constexpr UINT AFX_IDP_PARSE_BYTE = 0xF116;
constexpr UINT AFX_IDP_PARSE_UINT = 0xF117;

// The text of a framework prompt: the string table's, else the built-in.
CString VlFrameworkPrompt(UINT id);

class CDataExchange {
 public:
  CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate);

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;

  // The control a following failure focuses; null when the dialog has no
  // control with that id.
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // Focuses the last prepared control (selecting an edit's text) and ends
  // the exchange by throwing CUserException.
  [[noreturn]] void Fail();

  // Shows a framework prompt (with %1 and %2 filled in) and fails.
  [[noreturn]] void FailWith(UINT promptId, const char* arg1 = nullptr, const char* arg2 = nullptr);

  int m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;
};

void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
// DWORD is UINT here: the UINT form serves both.
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// nIDC is the first radio button of a group (WS_GROUP); value the index of
// the checked one, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
// Subclasses the dialog's control into rControl on the first exchange.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);

// The conversions behind DDX_Text, window-free: FALSE for text that is not
// a number of the type (trailing blanks allowed, nothing else).
BOOL VlParseInt(const char* text, long long minVal, long long maxVal, long long* value);
BOOL VlParseDouble(const char* text, double* value);
CString VlFormatDouble(double value);
