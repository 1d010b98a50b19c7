// radio.exe: the phone radio of the emulated device. "radio call NUMBER"
// places an incoming call: the caller's number goes to every client of
// "RIL1:", and the phone rings with the sound that the ring tone setting
// names once the clients have had the number. "radio off" and "radio on"
// switch the radio equipment, which the clients are told.
// "./tarvo call NUMBER" and "./tarvo radio off|on" run it on the device.
#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "device_log.h"
#include "radio_exchange.h"
#include "ril.h"

namespace {

// Longest wait for the clients to fetch what they were sent.
constexpr DWORD kFetchWaitMs = 2000;

int Usage() {
  fwprintf(stderr, L"usage: radio call NUMBER | off | on\n");
  return 2;
}

// The sound the phone rings with: the ring tone setting, or an empty text.
void ReadRingTone(wchar_t* sound, DWORD chars) {
  DWORD bytes = chars * sizeof(wchar_t);
  sound[0] = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, ril::kRingToneKey + 1, ril::kRingToneValue, RRF_RT_REG_SZ,
                   nullptr, sound, &bytes) != ERROR_SUCCESS)
    sound[0] = 0;
}

// Waits until every client has fetched its notifications, at most kFetchWaitMs.
void WaitForClients(ril::CRadioExchange& exchange) {
  const DWORD start = GetTickCount();
  while (exchange.Pending() > 0 && GetTickCount() - start < kFetchWaitMs) Sleep(10);
}

int Call(const wchar_t* number) {
  const size_t len = wcslen(number);
  if (len == 0 || len >= ril::kRemotePartyNumberChars) {
    fwprintf(stderr, L"radio: a number has 1 to %lu characters\n",
             static_cast<unsigned long>(ril::kRemotePartyNumberChars - 1));
    return 2;
  }
  if (!ril::CRadioExchange::IsRadioOn()) {
    platform::DeviceLog(L"incoming call from %ls not taken: the radio is off", number);
    wprintf(L"the radio is off; the call from %ls does not come in\n", number);
    return 1;
  }
  ril::CRadioExchange exchange;
  BYTE party[ril::kRemotePartyBytes] = {};
  const DWORD recordSize = ril::kRemotePartyBytes;
  memcpy(party, &recordSize, sizeof(recordSize));
  memcpy(party + ril::kRemotePartyNumberOffset, number, (len + 1) * sizeof(wchar_t));
  platform::DeviceLog(L"incoming call from %ls", number);
  exchange.Broadcast(ril::kNotifyCallerId, party, sizeof(party));
  WaitForClients(exchange);
  Sleep(ril::kRingDelayMs);
  wchar_t sound[MAX_PATH];
  ReadRingTone(sound, MAX_PATH);
  if (sound[0])
    platform::DeviceLog(L"phone rings with %ls", sound);
  else
    platform::DeviceLog(L"phone rings with no ring tone set");
  wprintf(L"the phone rings with %ls\n", sound[0] ? sound : L"no ring tone set");
  return 0;
}

int Switch(bool on) {
  ril::CRadioExchange::SetRadioOn(on);
  platform::DeviceLog(on ? L"radio on" : L"radio off");
  ril::CRadioExchange exchange;
  const DWORD state = on ? ril::kEquipmentOn : ril::kEquipmentOff;
  exchange.Broadcast(ril::kNotifyRadioEquipmentState, &state, sizeof(state));
  WaitForClients(exchange);
  wprintf(L"the radio is %ls\n", on ? L"on" : L"off");
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && wcscmp(argv[1], L"call") == 0) return Call(argv[2]);
  if (argc == 2 && wcscmp(argv[1], L"off") == 0) return Switch(false);
  if (argc == 2 && wcscmp(argv[1], L"on") == 0) return Switch(true);
  return Usage();
}
