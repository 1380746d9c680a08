// One running program per user: the first start listens on a local socket
// in the user's runtime folder ($XDG_RUNTIME_DIR, else a private folder
// below the temporary folder); a later start hands its command line to it
// and ends. A socket file nobody answers on (a program that was killed) is
// taken over.
//
// The message is a 4-byte little-endian length and that many bytes of
// command line (the file system's bytes, not converted); the first instance
// answers one byte. Longer messages than kMaxMessage are refused unread.
#pragma once

#include <functional>
#include <memory>

#include "platform/mfc/String.h"

class CSingleInstanceChannel {
 public:
  enum class Claim {
    first,       // this program listens now
    handedOver,  // a running one took the command line: end this one
    failed       // neither: run on alone
  };
  static constexpr UINT kMaxMessage = 1 << 16;

  // name: the program's and the user's (e.g. "vorlant"); one channel per
  // name and user.
  explicit CSingleInstanceChannel(const char* name);
  ~CSingleInstanceChannel();
  CSingleInstanceChannel(const CSingleInstanceChannel&) = delete;
  CSingleInstanceChannel& operator=(const CSingleInstanceChannel&) = delete;

  // The socket's path.
  CString GetSocketPath() const;
  // Hands commandLine to a running program, or starts listening. Blocks
  // at most timeoutMs for the running one's answer; needs no event loop.
  Claim ClaimOrHandOver(const CString& commandLine, int timeoutMs = 3000);
  // Called on the UI thread, from its event loop, with each command line a
  // later start handed over.
  void SetHandler(std::function<void(const CString& commandLine)> handler);
  BOOL IsListening() const;
  // Stops listening and removes the socket.
  void Close();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
