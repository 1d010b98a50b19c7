// The settings the password screen, its settings program and the turn-off
// screen share: the suite's own key, the system's password key with its
// redirection, the owner key and the inactivity period. There is no cache;
// every accessor opens its key, reads or writes one value and closes it, so a
// change made by one program is seen by the others at their next read.
//
// Names in this file:
//   the key and value names (kPasswordScreenKey, kSystemPasswordKey, ...)
//   the defaults and buffer sizes (kDefaultSlideTime, kOwnerRecordBytes, ...)
//   the accessors: ReadOwnerRecord, ReadPasswordType, Get/SetActivePeriod,
//     IsRedirected, SetRedirected, Get/SetSlideTime, Get/SetDisplayType,
//     Get/SetImagePath, Get/SetImageName, Get/SetDispMode
//   ActivePeriodKeyFor, IsFolder, ResolvePictureFolder
#pragma once
#include <windows.h>

#include "coredll.h"
#include "cplmain.h"

namespace gardo {

// HKLM: the suite's own key.
constexpr wchar_t kPasswordScreenKey[] = L"ControlPanel\\KOVI Password";
constexpr wchar_t kSlideTimeValue[] = L"SlideTime";
constexpr wchar_t kDisplayTypeValue[] = L"DisplayType";
constexpr wchar_t kImagePathValue[] = L"ImagePath";
constexpr wchar_t kImageNameValue[] = L"ImageName";
constexpr wchar_t kDispModeValue[] = L"DispMode";

// HKLM: the system's password key (the platform's). "Redirect" hands the
// system prompt to the module it names; "TimeOut" is the lock screen's
// failed-attempt delay.
constexpr const wchar_t* kSystemPasswordKey = cplmain::kPasswordKey;
constexpr const wchar_t* kRedirectValue = cplmain::kRedirectValue;
constexpr wchar_t kTimeOutValue[] = L"TimeOut";
// What the suite writes into "Redirect".
constexpr wchar_t kGardoModule[] = L"\\Windows\\gardo.cpl";

// HKCU: the owner key ("Owner", "PowrPass") is the platform's: coredll::kOwnerKey.

// The inactivity period's policy key: HKCU below version 4, HKLM from 4 on.
constexpr wchar_t kOldPolicyKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Shell";
constexpr wchar_t kPolicyKey[] = L"Security\\Policies\\Shell";
constexpr wchar_t kActivePeriodValue[] = L"ActivePeriod";
// The two periods the settings program writes: ask at every turn-on, or not.
constexpr DWORD kAskAtEveryTurnOn = 0;
constexpr DWORD kAskAfterIdle = 5;

// Password types ("PowrPass"): none, a four-digit PIN; anything else is strong.
constexpr int kNoPassword = 0;
constexpr int kPinPassword = 1;
constexpr int kStrongPassword = 2;

// Defaults of the suite's key.
constexpr DWORD kDefaultSlideTime = 10;
constexpr DWORD kDefaultDisplayType = 0;
constexpr DWORD kDefaultDispMode = 3;
// Display types and overlay bits.
constexpr DWORD kDisplayTile = 0;
constexpr DWORD kDisplayStretch = 1;
constexpr DWORD kDisplayCenter = 2;
constexpr DWORD kDispModeCalendar = 1;
constexpr DWORD kDispModeClock = 2;

// Buffer sizes: strings of the suite's key, "Redirect", the owner record.
constexpr DWORD kSettingChars = 256;
constexpr DWORD kRedirectChars = cplmain::kRedirectChars;
constexpr DWORD kOwnerRecordBytes = 640;
// Parts of ReadOwnerRecord.
constexpr int kOwnerRecordPart = 0;
constexpr int kPasswordTypePart = 2;
// Character offsets of the owner record's fields that the lock screen shows.
constexpr int kOwnerFieldOffsets[] = {0, 36, 258, 283};

// Part kOwnerRecordPart reads "Owner" into kOwnerRecordBytes bytes, part
// kPasswordTypePart "PowrPass" into one byte. 0 only when the key cannot be
// opened; a missing value leaves buffer as it was.
BOOL ReadOwnerRecord(BYTE* buffer, int part);
// The "PowrPass" byte, signed; kStrongPassword when it cannot be read.
int ReadPasswordType();

// The policy key holding "ActivePeriod" on a system of that major version.
const wchar_t* ActivePeriodKeyFor(DWORD majorVersion, HKEY* root);
// The inactivity period of the running system; 0 when it cannot be read.
DWORD GetActivePeriod();
void SetActivePeriod(DWORD period);

// True when "Redirect" exists and reads as a string of fewer than
// kRedirectChars characters.
bool IsRedirected();
// on: "Redirect" = kGardoModule; off: "Redirect" deleted. Nothing else changes.
void SetRedirected(bool on);

DWORD GetSlideTime();
void SetSlideTime(DWORD seconds);
DWORD GetDisplayType();
void SetDisplayType(DWORD type);
DWORD GetDispMode();
void SetDispMode(DWORD bits);
// buffer holds kSettingChars characters; 1 when the value was read.
BOOL GetImagePath(wchar_t* buffer);
BOOL SetImagePath(const wchar_t* text);
BOOL GetImageName(wchar_t* buffer);
BOOL SetImageName(const wchar_t* text);

// Whether path names an existing folder (a file of that name is none).
bool IsFolder(const wchar_t* path);

// The slide show's folder into buffer (kSettingChars characters): "ImagePath"
// when that folder exists, else "\My Documents\Pictures" when "\My Documents"
// exists, else the shell's documents folder with "\Pictures". Only the first
// is tested for existence.
void ResolvePictureFolder(wchar_t* buffer);

}  // namespace gardo
