/*
 * Moves the ring tone files between disk and memory and supplies the code page conversions through
 * Windows calls. LoadRingSet runs the converter if Ring.Set is missing, then passes the bytes from
 * ReadRingFile to CRingTable::Parse. Writing goes through a temporary file beside the target,
 * which RemoveStrayRingFile can delete later.
 */
#include "ring_io.h"


#include <wchar.h>

#include "shell_start.h"

namespace ringfiles {

namespace {

constexpr wchar_t kTemporarySuffix[] = L".new";

// Joins folder and name into path (MAX_PATH characters); 0 when too long.
int Join(const wchar_t* folder, const wchar_t* name, wchar_t* path) {
  // No backslash is put between the parts, so a folder has to end with one. The sum includes the
  // terminator.
  const size_t a = wcslen(folder), b = wcslen(name);
  if (a + b + 1 > MAX_PATH) return 0;
  wmemcpy(path, folder, a);
  wmemcpy(path + a, name, b + 1);
  return 1;
}

}  // namespace

int CAnsiCodePage::ToAnsi(const wchar_t* text, char* out, int cap) const {
  if (cap < 1) return -1;
  BOOL lossy = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, out, cap, nullptr, &lossy);
  // A character the code page lacks would come back as another one.
  if (n <= 0 || lossy) return -1;
  return n - 1;
}

int CAnsiCodePage::ToWide(const char* text, int len, wchar_t* out, int cap) const {
  if (cap < 1 || len < 0) return -1;
  // MultiByteToWideChar fails on a length of 0, so empty text is answered here.
  if (len == 0) {
    out[0] = 0;
    return 0;
  }
  const int n = MultiByteToWideChar(CP_ACP, 0, text, len, out, cap - 1);
  if (n <= 0) return -1;
  out[n] = 0;
  return n;
}

RingFileState ReadRingFileState(const wchar_t* path, std::string* bytes) {
  bytes->clear();
  HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? kRingFileAbsent
                                                                          : kRingFileUnreadable;
  }
  LARGE_INTEGER size;
  RingFileState state = kRingFileUnreadable;
  if (GetFileSizeEx(f, &size)) {
    // A file of no bytes is reported like a missing one, not as a read error.
    if (size.QuadPart == 0) {
      state = kRingFileAbsent;
    } else if (size.QuadPart <= static_cast<LONGLONG>(kMaxFileBytes)) {
      bytes->resize(static_cast<size_t>(size.QuadPart));
      DWORD got = 0;
      if (ReadFile(f, &(*bytes)[0], static_cast<DWORD>(size.QuadPart), &got, nullptr) &&
          got == size.QuadPart)
        state = kRingFileRead;
    }
  }
  CloseHandle(f);
  // A failed or short read has already resized the string, so it is emptied again; callers get
  // bytes only with kRingFileRead.
  if (state != kRingFileRead) bytes->clear();
  return state;
}

int ReadRingFile(const wchar_t* path, std::string* bytes) {
  return ReadRingFileState(path, bytes) == kRingFileRead;
}

int WriteRingFile(const wchar_t* path, const std::string& bytes) {
  wchar_t temporary[MAX_PATH];
  if (!Join(path, kTemporarySuffix, temporary)) return 0;
  HANDLE f = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 0;
  DWORD written = 0;
  int ok = bytes.empty() || (WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                                       nullptr) &&
                             written == bytes.size());
  // The call stands before "&& ok" here and in the next line so that it runs even after a failure.
  // The handle must be closed before the move, as it was opened without sharing. Until the move
  // succeeds, the file at path keeps its old content.
  ok = FlushFileBuffers(f) && ok;
  ok = CloseHandle(f) && ok;
  ok = ok && MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(temporary);
  return ok;
}

void RemoveStrayRingFile(const wchar_t* path) {
  wchar_t temporary[MAX_PATH];
  if (Join(path, kTemporarySuffix, temporary)) DeleteFileW(temporary);
}

int RunConverter(const wchar_t* folder) {
  wchar_t path[MAX_PATH];
  if (!Join(folder, kConverterProgram, path)) return 0;
  // Created before the converter starts, so that a quick finish is not missed. Without the event
  // the converter is still started, but the result is 0.
  HANDLE done = CreateEventW(nullptr, FALSE, FALSE, kConverterDoneEvent);
  kit::ShellStart(path);
  const int came = done && WaitForSingleObject(done, kConverterWaitMs) == WAIT_OBJECT_0;
  if (done) CloseHandle(done);
  return came;
}

int LoadRingSet(const wchar_t* folder, CRingTable* table) {
  table->Clear();
  wchar_t path[MAX_PATH];
  if (!Join(folder, kRingSetFile, path)) return 0;
  // The result is not needed: whether the file can be read afterwards decides. This call can block
  // for the converter's whole waiting time.
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) RunConverter(folder);
  std::string bytes;
  if (!ReadRingFile(path, &bytes)) return 0;
  CAnsiCodePage codePage;
  return table->Parse(bytes.data(), bytes.size(), codePage);
}

}  // namespace ringfiles
