// The main frame's status bar as long operations see it: a text and a
// progress range with a current position. This base shows nothing; the
// user-interface layer derives the visible bar, tests use
// CRecordingStatusBar.
#pragma once

#include <vector>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/String.h"

class CQSStatusBar {
 public:
  CQSStatusBar() = default;
  virtual ~CQSStatusBar() = default;
  CQSStatusBar(const CQSStatusBar&) = delete;
  CQSStatusBar& operator=(const CQSStatusBar&) = delete;

  virtual void SetTextInfo(const char* text) {}
  // Archiving reports file positions, hence the 64-bit values.
  virtual void StartProgress(LONGLONG low, LONGLONG high) {}
  virtual void SetCurrentPos(LONGLONG pos) {}
  virtual void EndProgress() {}
};

// Keeps every call, for tests of code that reports progress.
class CRecordingStatusBar : public CQSStatusBar {
 public:
  enum class Call { text, start, pos, end };
  struct Event {
    Call call;
    CString text;
    LONGLONG a = 0;
    LONGLONG b = 0;
  };

  void SetTextInfo(const char* text) override {
    m_text = text;
    m_events.push_back({Call::text, CString(text)});
  }
  void StartProgress(LONGLONG low, LONGLONG high) override {
    m_inProgress = true;
    m_low = low;
    m_high = high;
    m_pos = low;
    m_events.push_back({Call::start, CString(), low, high});
  }
  void SetCurrentPos(LONGLONG pos) override {
    m_pos = pos;
    m_events.push_back({Call::pos, CString(), pos});
  }
  void EndProgress() override {
    m_inProgress = false;
    m_events.push_back({Call::end, CString()});
  }

  const std::vector<Event>& Events() const { return m_events; }
  const CString& Text() const { return m_text; }
  bool InProgress() const { return m_inProgress; }
  LONGLONG Low() const { return m_low; }
  LONGLONG High() const { return m_high; }
  LONGLONG Pos() const { return m_pos; }
  void Reset() {
    m_events.clear();
    m_text.Empty();
    m_inProgress = false;
    m_low = m_high = m_pos = 0;
  }

 private:
  std::vector<Event> m_events;
  CString m_text;
  bool m_inProgress = false;
  LONGLONG m_low = 0;
  LONGLONG m_high = 0;
  LONGLONG m_pos = 0;
};
