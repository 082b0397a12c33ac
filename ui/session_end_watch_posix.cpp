// The signals that end a window program are caught by a handler that does
// the one thing a handler may safely do: it writes the signal's number
// into a socket. The window's thread reads it there (QSocketNotifier) and
// ends the program as a window may, between two of its events. The
// handler stays in place until the program is gone, so that a second
// signal while the ending runs finds it and changes nothing.

#include "ui/session_end_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include <QSocketNotifier>

#include "ui/session_end.h"

namespace kelvry {

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// As a shell reports a process that the signal ended.
int exitStatusFor(int signal) { return 128 + signal; }

// Where the handler writes; -1 while no watch is there.
std::atomic<int> signalSocket{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch a lock-free atomic");

void onEndingSignal(int signal) {
  const int savedErrno = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  // A full socket already holds a signal: this one adds nothing.
  [[maybe_unused]] const ssize_t ignored = ::write(signalSocket.load(), &number, 1);
  errno = savedErrno;
}

void check(bool ok, const char* what) {
  if (!ok) throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

struct TSessionEndWatch::TImpl {
  explicit TImpl(TSessionEnd& owner) : ending(owner) {
    check(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sockets) == 0, "socketpair");
    signalSocket = sockets[1];
    notifier = std::make_unique<QSocketNotifier>(sockets[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { takeSignals(); });
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    // The jobs' threads may take a signal too: their calls go on after it.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      check(::sigaction(kEndingSignals[i], nullptr, &before[i]) == 0, "sigaction");
      // Started to ignore it (nohup ignores SIGHUP): it stays ignored.
      if (before[i].sa_handler == SIG_IGN) continue;
      check(::sigaction(kEndingSignals[i], &action, nullptr) == 0, "sigaction");
    }
  }

  ~TImpl() {
    // Once the program has begun to end, a late signal is ignored rather
    // than ending it half-way through its last steps.
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      ::sigaction(kEndingSignals[i], signalCame ? &ignore : &before[i], nullptr);
    }
    signalSocket = -1;
    notifier.reset();
    ::close(sockets[0]);
    ::close(sockets[1]);
  }

  void takeSignals() {
    unsigned char numbers[16];
    const ssize_t got = ::read(sockets[0], numbers, sizeof numbers);
    if (got <= 0) return;
    signalCame = true;
    // The first signal decides; end() ignores any later one.
    ending.end(exitStatusFor(numbers[0]));
  }

  TSessionEnd& ending;
  int sockets[2] = {-1, -1};  // [0] read by the window's thread, [1] written by the handler
  struct sigaction before[std::size(kEndingSignals)] {};
  std::unique_ptr<QSocketNotifier> notifier;
  bool signalCame = false;
};

TSessionEndWatch::TSessionEndWatch(TSessionEnd& ending) : impl_(std::make_unique<TImpl>(ending)) {}

TSessionEndWatch::~TSessionEndWatch() = default;

}  // namespace kelvry
