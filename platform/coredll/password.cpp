// The system password: kept only as a salted, stretched hash in the device
// key, never as text; CheckPassword compares hashes, SetPassword replaces the
// hash and keeps the owner key's password type in step with it.
#include <windows.h>
// bcrypt.h needs the types of windows.h.
#include <bcrypt.h>

#include <cwchar>

#include "coredll.h"
#include "coredll_private.h"
#include "device_log.h"

using namespace coredll;

namespace {

// "PasswordHash": salt then PBKDF2-HMAC-SHA256 of the UTF-16 text.
struct StoredHash {
  BYTE salt[kPasswordSaltBytes];
  BYTE hash[kPasswordHashBytes];
};
static_assert(sizeof(StoredHash) == kPasswordSaltBytes + kPasswordHashBytes, "packed record");

bool Derive(const wchar_t* password, const BYTE* salt, BYTE* hash) {
  BCRYPT_ALG_HANDLE alg = nullptr;
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr,
                                  BCRYPT_ALG_HANDLE_HMAC_FLAG) != 0) {
    return false;
  }
  const size_t chars = password ? wcslen(password) : 0;
  // An empty key is given one zero byte: the provider refuses a null key.
  static BYTE none = 0;
  BYTE* text = chars ? reinterpret_cast<BYTE*>(const_cast<wchar_t*>(password)) : &none;
  NTSTATUS rc = BCryptDeriveKeyPBKDF2(alg, text, static_cast<ULONG>(chars ? chars * 2 : 0),
                                      const_cast<BYTE*>(salt), kPasswordSaltBytes,
                                      kPasswordIterations, hash, kPasswordHashBytes, 0);
  BCryptCloseAlgorithmProvider(alg, 0);
  return rc == 0;
}

// The stored record; false when no password is set (or the record is damaged).
bool ReadStoredHash(StoredHash* stored) {
  DWORD type = 0, size = sizeof(*stored);
  return RegGetValueW(HKEY_LOCAL_MACHINE, kDeviceKey, kPasswordHashValue, RRF_RT_REG_BINARY, &type,
                      stored, &size) == ERROR_SUCCESS &&
         size == sizeof(*stored);
}

// Constant-time comparison, so that the time taken tells nothing of the hash.
bool SameBytes(const BYTE* a, const BYTE* b, size_t n) {
  BYTE diff = 0;
  for (size_t i = 0; i < n; ++i) diff |= a[i] ^ b[i];
  return diff == 0;
}

bool IsPin(const wchar_t* text) {
  if (wcslen(text) != kPinDigits) return false;
  for (const wchar_t* c = text; *c; ++c) {
    if (*c < L'0' || *c > L'9') return false;
  }
  return true;
}

// The owner key's one-byte password type, as the system's panel keeps it.
void WritePasswordType(BYTE type) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kOwnerKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  RegSetValueExW(key, kPasswordTypeValue, 0, REG_BINARY, &type, 1);
  RegCloseKey(key);
}

}  // namespace

extern "C" {

BOOL WINAPI CheckPassword(wchar_t* password) {
  StoredHash stored;
  if (!ReadStoredHash(&stored)) return !password || !password[0];
  if (!password) return FALSE;
  BYTE hash[kPasswordHashBytes];
  if (!Derive(password, stored.salt, hash)) return FALSE;
  BOOL same = SameBytes(hash, stored.hash, sizeof(hash));
  SecureZeroMemory(hash, sizeof(hash));
  return same;
}

BOOL WINAPI SetPassword(wchar_t* oldPassword, wchar_t* newPassword) {
  if (!CheckPassword(oldPassword)) {
    SetLastError(ERROR_INVALID_PASSWORD);
    return FALSE;
  }
  if (!newPassword || !newPassword[0]) {
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kDeviceKey, kPasswordHashValue);
    WritePasswordType(0);
    platform::DeviceLog(kLogPasswordRemoved);
    return TRUE;
  }
  if (wcslen(newPassword) > kPasswordMaxChars) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  StoredHash stored;
  if (BCryptGenRandom(nullptr, stored.salt, sizeof(stored.salt), BCRYPT_USE_SYSTEM_PREFERRED_RNG) !=
          0 ||
      !Derive(newPassword, stored.salt, stored.hash)) {
    SetLastError(ERROR_INTERNAL_ERROR);
    return FALSE;
  }
  HKEY key;
  LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDeviceKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                            nullptr);
  if (rc == ERROR_SUCCESS) {
    rc = RegSetValueExW(key, kPasswordHashValue, 0, REG_BINARY,
                        reinterpret_cast<const BYTE*>(&stored), sizeof(stored));
    RegCloseKey(key);
  }
  SecureZeroMemory(&stored, sizeof(stored));
  if (rc != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(rc));
    return FALSE;
  }
  WritePasswordType(IsPin(newPassword) ? kPasswordTypePin : kPasswordTypeStrong);
  platform::DeviceLog(kLogPasswordSet);
  return TRUE;
}

}  // extern "C"
