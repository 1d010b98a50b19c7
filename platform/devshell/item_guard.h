// Calls a Today item's entry point so that a crash inside it ends the call,
// not the shell: the item's stack is abandoned and the call reports failure.
//
// Functions in this file:
//   CallItemEntryGuarded
#pragma once
#include <windows.h>

#include "today_item.h"

namespace devshell {

// Calls entry(item, parent) and stores its window in *window; 1 when it
// returned, 0 when it crashed (an access violation, an illegal instruction, a
// division by zero, a stack overflow ...), with the exception's code in *code.
// Exceptions that the item handles itself never reach the guard.
int CallItemEntryGuarded(today::InitializeCustomItemFn entry, TODAYLISTITEM* item,
                         HWND parent, HWND* window, DWORD* code);

}  // namespace devshell
