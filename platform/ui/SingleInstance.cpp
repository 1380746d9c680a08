/*
 * Lets the first start of a program listen on a local socket of the user, and later starts pass it
 * their command line. ClaimOrHandOver tries to connect and send; if no answer comes, it takes over
 * the socket file and listens itself. In the listening program Accept collects each message,
 * answers with one byte and calls the handler. SetHandler belongs before events are processed,
 * since a line that arrives without a handler is answered but goes nowhere.
 */
#include "platform/ui/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Replaces every other byte with '_', so a slash cannot add a folder to the path: "My App/2"
// becomes "My_App_2". A null or empty name becomes "p", and ".x" becomes "p.x".
std::string SafeName(const char* name) {
  std::string out;
  for (const char* p = name ? name : ""; *p; ++p) {
    char c = *p;
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-' || c == '_';
    out += ok ? c : '_';
  }
  if (out.empty() || out[0] == '.')
    out.insert(out.begin(), 'p');
  return out;
}

// Room the socket's file name leaves in a socket address (108 bytes).
constexpr size_t kMaxFolder = 80;

// A folder only this user may enter, or empty.
std::string PrivateFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && std::strlen(runtime) <= kMaxFolder) {
    struct stat st {};
    if (stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid())
      return runtime;
  }
  std::string dir = QDir::tempPath().toStdString() + "/vorlant-" + std::to_string(getuid());
  // Fails when the folder is already there, which is fine: the test below decides either way. It
  // uses lstat, so a symbolic link does not pass as a folder, and mode 0750 is refused where 0700
  // passes.
  mkdir(dir.c_str(), 0700);
  struct stat st {};
  // Someone else's folder, or one others may write to, is not ours to use.
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 077) != 0)
    return {};
  return dir;
}

// Puts the length in front as four bytes, lowest first, so 300 becomes 2C 01 00 00. Accept reads
// it back in the same order.
QByteArray Frame(const CString& text) {
  QByteArray msg;
  UINT n = static_cast<UINT>(text.GetLength());
  for (int i = 0; i < 4; ++i)
    msg.append(static_cast<char>((n >> (8 * i)) & 0xFF));
  msg.append(static_cast<const char*>(text), static_cast<int>(n));
  return msg;
}

// Holds an exclusive lock on a file beside the socket while a start claims
// the channel, so two starts at once do not both listen.
class ClaimLock {
 public:
  explicit ClaimLock(const std::string& path) {
    // O_CLOEXEC keeps the descriptor out of programs started later, which would otherwise hold the
    // lock on.
    m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd >= 0)
      flock(m_fd, LOCK_EX);
  }
  ~ClaimLock() {
    if (m_fd >= 0) {
      flock(m_fd, LOCK_UN);
      close(m_fd);
    }
  }
  ClaimLock(const ClaimLock&) = delete;
  ClaimLock& operator=(const ClaimLock&) = delete;

 private:
  int m_fd = -1;
};

}  // namespace

struct CSingleInstanceChannel::Impl {
  std::string path;
  std::unique_ptr<QLocalServer> server;
  std::function<void(const CString&)> handler;

  void Accept() {
    while (server && server->hasPendingConnections()) {
      QLocalSocket* sock = server->nextPendingConnection();
      // Shared with the reading lambda, because a message may arrive in several pieces.
      auto buffer = std::make_shared<QByteArray>();
      QPointer<QLocalSocket> guard(sock);
      QObject::connect(sock, &QLocalSocket::disconnected, sock, &QObject::deleteLater);
      // A start that connects and says nothing is dropped.
      QTimer::singleShot(5000, sock, [guard] {
        if (guard)
          guard->abort();
      });
      QObject::connect(sock, &QLocalSocket::readyRead, sock, [this, sock, buffer] {
        buffer->append(sock->readAll());
        if (buffer->size() < 4)
          return;
        UINT n = 0;
        // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and
        // fill the upper bits.
        for (int i = 0; i < 4; ++i)
          n |= static_cast<UINT>(static_cast<unsigned char>((*buffer)[i])) << (8 * i);
        // Tested before waiting for the text, so an oversized length ends the connection at once.
        if (n > kMaxMessage) {
          sock->abort();
          return;
        }
        if (static_cast<UINT>(buffer->size()) < 4 + n)
          return;
        CString line(buffer->constData() + 4, static_cast<int>(n));
        buffer->clear();
        // The answer goes out before the handler runs, so the other start does not wait for the
        // handler's work. Nothing touches the socket after the handler.
        sock->write("\1", 1);
        sock->flush();
        sock->disconnectFromServer();
        if (handler)
          handler(line);
      });
    }
  }
};

CSingleInstanceChannel::CSingleInstanceChannel(const char* name) : m_impl(std::make_unique<Impl>()) {
  std::string dir = PrivateFolder();
  if (!dir.empty())
    m_impl->path = dir + "/" + SafeName(name) + "-" + std::to_string(getuid()) + ".socket";
}

CSingleInstanceChannel::~CSingleInstanceChannel() { Close(); }

CString CSingleInstanceChannel::GetSocketPath() const { return CString(m_impl->path.c_str()); }

// The timeout applies to each of the three waits, so 1000 can mean about three seconds, besides
// the time spent waiting for the lock.
CSingleInstanceChannel::Claim CSingleInstanceChannel::ClaimOrHandOver(const CString& commandLine,
                                                                      int timeoutMs) {
  if (m_impl->path.empty() || static_cast<UINT>(commandLine.GetLength()) > kMaxMessage)
    return Claim::failed;
  // Without this, a second call would connect to its own server and wait for an answer that this
  // blocked thread cannot give.
  if (m_impl->server)
    return Claim::first;
  // Held until the return, so the connection attempt and the listening count as one step for other
  // starts.
  ClaimLock lock(m_impl->path + ".lock");
  QString qpath = QString::fromLocal8Bit(m_impl->path.c_str());
  {
    QLocalSocket sock;
    sock.connectToServer(qpath);
    if (sock.waitForConnected(timeoutMs)) {
      sock.write(Frame(commandLine));
      if (sock.waitForBytesWritten(timeoutMs) && sock.waitForReadyRead(timeoutMs) &&
          sock.read(1) == QByteArray("\1", 1))
        return Claim::handedOver;
      // Connected but never answered: the program there is gone or hung.
    }
  }
  // Nobody answers on the socket file: it is left over; take it over.
  QLocalServer::removeServer(qpath);
  auto server = std::make_unique<QLocalServer>();
  // Has to be set before listen, which creates the socket file with these rights.
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(qpath))
    return Claim::failed;
  Impl* impl = m_impl.get();
  QObject::connect(server.get(), &QLocalServer::newConnection, server.get(),
                   [impl] { impl->Accept(); });
  // Stored only after listen has succeeded, so a failed claim leaves the channel free to try
  // again.
  m_impl->server = std::move(server);
  return Claim::first;
}

void CSingleInstanceChannel::SetHandler(std::function<void(const CString&)> handler) {
  m_impl->handler = std::move(handler);
}

BOOL CSingleInstanceChannel::IsListening() const {
  return m_impl->server && m_impl->server->isListening();
}

// Path and handler stay, so the channel can be claimed again afterwards; a repeated call does
// nothing.
void CSingleInstanceChannel::Close() {
  if (m_impl && m_impl->server) {
    m_impl->server->close();
    m_impl->server.reset();
  }
}
