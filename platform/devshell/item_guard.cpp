#include "item_guard.h"

#include <excpt.h>

namespace devshell {
namespace {

// A frame of the thread's exception handler chain (its head is at fs:[0]).
struct HandlerFrame {
  HandlerFrame* next;
  void* handler;
};

// The one guarded call in progress; entry points are called on the shell's
// user-interface thread only, one at a time.
struct GuardedCall {
  void* resume[5];           // __builtin_setjmp's buffer
  HandlerFrame* outerFrame;  // the chain's head before the guard
  DWORD resumeStack;         // a stack pointer below the guard's frame
  DWORD code;
  bool active;
};
GuardedCall g_call;

bool IsCrash(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_BREAKPOINT:
      return true;
    default:
      return false;
  }
}

// Where a crashed item's thread goes on: drop the item's handler frames and
// return into the guard as a second return from setjmp.
__attribute__((noreturn, noinline)) void ResumeAfterCrash() {
  HandlerFrame* outer = g_call.outerFrame;
  asm volatile("movl %0, %%fs:0" : : "r"(outer) : "memory");
  __builtin_longjmp(g_call.resume, 1);
}

// The guard's handler: called only for exceptions that every frame of the
// item let pass.
extern "C" EXCEPTION_DISPOSITION __cdecl GuardHandler(EXCEPTION_RECORD* record, void*,
                                                      CONTEXT* context, void*) {
  if (!g_call.active || (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) ||
      !IsCrash(record->ExceptionCode))
    return ExceptionContinueSearch;
  g_call.code = record->ExceptionCode;
  context->Esp = g_call.resumeStack;
  context->Eip = reinterpret_cast<DWORD>(&ResumeAfterCrash);
  return ExceptionContinueExecution;
}

}  // namespace

int CallItemEntryGuarded(today::InitializeCustomItemFn entry, TODAYLISTITEM* item,
                         HWND parent, HWND* window, DWORD* code) {
  *window = nullptr;
  *code = 0;
  if (g_call.active) {  // not expected: an entry point calling back into the shell
    *window = entry(item, parent);
    return 1;
  }
  HandlerFrame frame;
  frame.handler = reinterpret_cast<void*>(&GuardHandler);
  asm volatile("movl %%fs:0, %0" : "=r"(frame.next));
  g_call.outerFrame = frame.next;
  DWORD stack;
  asm volatile("movl %%esp, %0" : "=r"(stack));
  // Below this frame, with room: the item's frames there are dead after a crash.
  g_call.resumeStack = (stack - 1024) & ~15u;
  g_call.code = 0;
  volatile int returned = 0;
  HWND volatile result = nullptr;
  asm volatile("movl %0, %%fs:0" : : "r"(&frame) : "memory");
  g_call.active = true;
  if (__builtin_setjmp(g_call.resume) == 0) {
    result = entry(item, parent);
    returned = 1;
  }
  g_call.active = false;
  asm volatile("movl %0, %%fs:0" : : "r"(g_call.outerFrame) : "memory");
  *window = result;
  *code = g_call.code;
  return returned;
}

}  // namespace devshell
