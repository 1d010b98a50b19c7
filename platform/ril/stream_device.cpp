// The radio's stream driver (stream_device.h): "RIL1:" served by the radio
// exchange, everything else by the desktop's calls.
#include "stream_device.h"

#include <string.h>
#include <wchar.h>

#include "radio_exchange.h"
#include "ril.h"

namespace ril {

namespace {

// One open handle of the radio device in this process.
struct OpenRadio {
  HANDLE handle;  // an unnamed event: a real handle that names this open
  int slot;       // client slot once registered, else -1
};

constexpr int kMaxOpen = 4;
SRWLOCK g_lock = SRWLOCK_INIT;
OpenRadio g_open[kMaxOpen];

CRadioExchange& Exchange() {
  static CRadioExchange exchange;
  return exchange;
}

// The table entry of a handle, or nullptr; call with g_lock held.
OpenRadio* Find(HANDLE h) {
  for (OpenRadio& o : g_open)
    if (o.handle && o.handle == h) return &o;
  return nullptr;
}

BOOL Register(OpenRadio* radio, const void* in, DWORD inSize, void* out, DWORD outSize,
              DWORD* returned) {
  // The client's name: a zero-terminated wide string that fills the input exactly.
  const wchar_t* name = static_cast<const wchar_t*>(in);
  const DWORD chars = inSize / sizeof(wchar_t);
  if (!in || inSize % sizeof(wchar_t) || chars < 2 || chars > kMaxClientNameChars ||
      wmemchr(name, 0, chars) != name + chars - 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Registering again replaces the earlier registration of this handle.
  if (radio->slot >= 0) Exchange().Unregister(radio->slot);
  wchar_t event[kEventNameChars];
  radio->slot = Exchange().Register(event, kEventNameChars);
  if (radio->slot < 0) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return FALSE;
  }
  const DWORD bytes = static_cast<DWORD>((wcslen(event) + 1) * sizeof(wchar_t));
  if (!out || outSize < bytes) {
    Exchange().Unregister(radio->slot);
    radio->slot = -1;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  memcpy(out, event, bytes);
  if (returned) *returned = bytes;
  return TRUE;
}

BOOL Fetch(OpenRadio* radio, void* out, DWORD outSize, DWORD* returned) {
  // The buffer's capacity is its first word, set by the caller; the size
  // argument only has to cover the header that holds it.
  if (!out || outSize < kNotifyHeaderBytes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BYTE* buffer = static_cast<BYTE*>(out);
  DWORD capacity;
  memcpy(&capacity, buffer + kNotifyCapacityOffset, sizeof(capacity));
  if (!Exchange().Fetch(radio->slot, buffer, capacity)) return FALSE;
  DWORD size;
  memcpy(&size, buffer + kNotifySizeOffset, sizeof(size));
  if (returned) *returned = kNotifyHeaderBytes + size;
  return TRUE;
}

bool IsRadioName(const wchar_t* name) { return name && _wcsicmp(name, kRadioDevice) == 0; }

}  // namespace

HANDLE StreamCreateFile(const wchar_t* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                        DWORD creation, DWORD flags, HANDLE templateFile) {
  if (!IsRadioName(name)) return CreateFileW(name, access, share, security, creation, flags, templateFile);
  if (creation != OPEN_EXISTING || !Exchange().IsReady()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  AcquireSRWLockExclusive(&g_lock);
  OpenRadio* free = nullptr;
  for (OpenRadio& o : g_open)
    if (!o.handle && !free) free = &o;
  HANDLE h = free ? CreateEventW(nullptr, TRUE, FALSE, nullptr) : nullptr;
  if (h) *free = OpenRadio{h, -1};
  ReleaseSRWLockExclusive(&g_lock);
  if (!h) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

BOOL StreamDeviceIoControl(HANDLE device, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                           DWORD* returned, OVERLAPPED* overlapped) {
  AcquireSRWLockExclusive(&g_lock);
  OpenRadio* radio = Find(device);
  BOOL ok = FALSE;
  if (!radio) {
    ReleaseSRWLockExclusive(&g_lock);
    return DeviceIoControl(device, code, in, inSize, out, outSize, returned, overlapped);
  }
  if (code == kRegisterCode)
    ok = Register(radio, in, inSize, out, outSize, returned);
  else if (code == kFetchCode)
    ok = Fetch(radio, out, outSize, returned);
  else
    SetLastError(ERROR_INVALID_FUNCTION);
  ReleaseSRWLockExclusive(&g_lock);
  return ok;
}

BOOL StreamCloseHandle(HANDLE handle) {
  AcquireSRWLockExclusive(&g_lock);
  OpenRadio* radio = Find(handle);
  if (radio) {
    if (radio->slot >= 0) Exchange().Unregister(radio->slot);
    *radio = OpenRadio{nullptr, -1};
  }
  ReleaseSRWLockExclusive(&g_lock);
  return CloseHandle(handle);
}

}  // namespace ril
