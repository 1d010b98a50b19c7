/*
 * Starts a thread and holds its handle and id until another start succeeds or the object is
 * destroyed.
 */
#include "thread.h"

CThread::CThread() : m_dwThreadId(0), m_hThread(nullptr), m_pParameter(nullptr), m_pRoutine(nullptr) {}

CThread::CThread(LPTHREAD_START_ROUTINE routine, void* parameter) : CThread() {
  CreateThread(routine, parameter);
}

CThread::~CThread() {
  if (m_hThread) {
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_dwThreadId = 0;
  }
}

BOOL CThread::CreateThread(LPTHREAD_START_ROUTINE routine, void* parameter) {
  // Stored before the check, so these two change even when the start then fails.
  m_pRoutine = routine;
  m_pParameter = parameter;
  if (!routine) return 0;
  DWORD id = 0;
  HANDLE thread = ::CreateThread(nullptr, 0, routine, parameter, 0, &id);
  if (!thread) return 0;
  if (m_hThread) CloseHandle(m_hThread);
  m_hThread = thread;
  m_dwThreadId = id;
  return 1;
}
