// Windows asks every top-level window whether the session may end
// (WM_QUERYENDSESSION), then tells it that it ends (WM_ENDSESSION); once a
// program has returned from the second, it may be stopped at any moment.
// So the query is answered yes at once, as Windows asks of a program (and
// without Qt's own handling, which would close the windows and so ask the
// user whether to stop the update), and the whole ending runs before the
// second returns. Should it take longer than the few seconds Windows
// waits, Windows shows the session's waiting screen with this program's
// reason, "Loggers are being updated.", registered while updates run.

#include "ui/session_end_watch.h"

#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include "ui/session_end.h"

namespace kelvry {

namespace {

// As for SIGTERM on POSIX, the signal a logout or shutdown sends there.
constexpr int kSessionEndStatus = 143;

constexpr wchar_t kUpdatingReason[] = L"Loggers are being updated.";

// How soon the reason follows an update's start or end. Windows reads it
// only when the session ends, so a short lag loses nothing.
constexpr int kReasonCheckMs = 500;

}  // namespace

struct TSessionEndWatch::TImpl : QAbstractNativeEventFilter {
  explicit TImpl(TSessionEnd& owner) : ending(owner) {
    QCoreApplication::instance()->installNativeEventFilter(this);
    QObject::connect(&reasonCheck, &QTimer::timeout, [this] { showReasonWhileUpdating(); });
    reasonCheck.start(kReasonCheckMs);
  }

  ~TImpl() override {
    QCoreApplication::instance()->removeNativeEventFilter(this);
    if (reasonShown) ShutdownBlockReasonDestroy(windowHandle());
  }

  HWND windowHandle() const { return reinterpret_cast<HWND>(ending.window()->winId()); }

  // Only the window's own thread may register the reason, which this is.
  void showReasonWhileUpdating() {
    const bool updating = ending.updating();
    if (updating == reasonShown) return;
    reasonShown = updating ? ShutdownBlockReasonCreate(windowHandle(), kUpdatingReason) != FALSE
                           : ShutdownBlockReasonDestroy(windowHandle()) == FALSE;
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override {
    if (eventType != "windows_generic_MSG") return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_QUERYENDSESSION) {
      showReasonWhileUpdating();
      *result = TRUE;
      return true;
    }
    if (msg->message == WM_ENDSESSION) {
      // wParam FALSE: another program kept the session; this one goes on.
      if (msg->wParam != FALSE) ending.end(kSessionEndStatus);
      *result = 0;
      return true;
    }
    return false;
  }

  TSessionEnd& ending;
  QTimer reasonCheck;
  bool reasonShown = false;
};

TSessionEndWatch::TSessionEndWatch(TSessionEnd& ending) : impl_(std::make_unique<TImpl>(ending)) {}

TSessionEndWatch::~TSessionEndWatch() = default;

}  // namespace kelvry
