// A program that crashes in the middle of a redirection lift, as a fault in
// a program that lifts would: the lift's crash filter must put "Redirect"
// back before the process goes.
#include <windows.h>

#include "redirect_lift.h"

namespace {

// What a crash comes to after the lift's own filter: the process ends at
// once, without the system's debugger (which would hold the test's output).
LONG WINAPI EndQuietly(EXCEPTION_POINTERS*) {
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  SetUnhandledExceptionFilter(EndQuietly);
  gardo::CRedirectLift lift;
  if (!lift.Lifted()) return 2;
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  return 0;
}
