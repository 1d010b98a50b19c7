// A thread starter.
//
// Classes in this file:
//   CThread   starts one thread and keeps its handle; never waits for or stops it
#pragma once
#include <windows.h>

#include "fennic_api.h"

class FENNIC_API CThread {
 public:
  CThread();
  // Starts routine(parameter) at once.
  CThread(LPTHREAD_START_ROUTINE routine, void* parameter);
  // Closes the handle; the thread runs on.
  ~CThread();
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // Starts routine(parameter); 1 on success (a handle held before is then
  // closed), 0 on failure with the handle left as it was.
  BOOL CreateThread(LPTHREAD_START_ROUTINE routine, void* parameter);
  DWORD GetThreadID() const { return m_dwThreadId; }
  HANDLE GetHandle() const { return m_hThread; }

 private:
  DWORD m_dwThreadId;
  HANDLE m_hThread;
  void* m_pParameter;
  LPTHREAD_START_ROUTINE m_pRoutine;
};
