// What the radio driver shares between the processes of the device: the
// radio's state and, for every client that registered for notifications, its
// event and its queue. Clients reach it through the stream driver behind
// their file calls (stream_device.h); the radio itself ("radio.exe": incoming
// calls, radio off and on) through the same object.
//
// Classes in this file:
//   CRadioExchange   the shared section and its lock
#pragma once
#include <windows.h>

namespace ril {

// Client slots and queued notifications per client.
constexpr int kMaxClients = 8;
constexpr int kQueueDepth = 8;
constexpr int kEventNameChars = 48;
// Longest client name accepted at registration, in characters.
constexpr DWORD kMaxClientNameChars = 128;
// Where the radio keeps its equipment state (kEquipmentOn / kEquipmentOff).
constexpr wchar_t kRadioStateKey[] = L"Drivers\\BuiltIn\\RIL";
constexpr wchar_t kRadioStateValue[] = L"EquipmentState";
// The phone starts ringing this long after the caller's number has been
// fetched by every client, as a handheld's phone does.
constexpr DWORD kRingDelayMs = 1000;

class CRadioExchange {
 public:
  CRadioExchange();
  ~CRadioExchange();
  CRadioExchange(const CRadioExchange&) = delete;
  CRadioExchange& operator=(const CRadioExchange&) = delete;

  // 1 when the shared section could be opened.
  int IsReady() const { return shared_ != nullptr; }
  // Takes a client slot for this process; its index and the name of its
  // event, or -1 when every slot is taken.
  int Register(wchar_t* eventName, DWORD eventNameChars);
  // Frees a client slot and whatever is still queued in it.
  void Unregister(int slot);
  // Moves the oldest notification of a slot into buffer (capacity bytes,
  // header and payload); 1 when one was fetched. The event is reset when the
  // queue is empty afterwards. 0 with ERROR_NO_DATA when nothing is queued,
  // ERROR_INSUFFICIENT_BUFFER when it does not fit (it stays queued).
  int Fetch(int slot, BYTE* buffer, DWORD capacity);
  // Queues a notification for every live client and signals their events; the
  // number of clients reached. A full queue drops its oldest notification.
  int Broadcast(DWORD code, const void* payload, DWORD size);
  // Notifications still queued, summed over every client.
  int Pending();
  // Clients registered now.
  int Clients();
  // The radio's equipment state; it outlives every process, so it is kept in
  // the registry. A device that never turned its radio off has it on.
  static void SetRadioOn(bool on);
  static bool IsRadioOn();

 private:
  struct Shared;
  // Frees slots whose process has ended; called with the lock held.
  void ReapDeadClients();

  HANDLE mapping_ = nullptr;
  HANDLE lock_ = nullptr;
  Shared* shared_ = nullptr;
};

}  // namespace ril
