// The texts and file formats that coredll reads and that need no Windows
// header: the handheld's text shortcut, the header of a wave file and the
// clock text a person sets the device clock with. All read untrusted bytes:
// every read is bounded and bad content gives false.
//
// Names in this file:
//   FormatShortcut, ParseShortcut   the ".lnk" text "count#target"
//   WaveDurationMs                  how long a wave file plays
//   ClockFields, ParseClockText     "YYYY-MM-DD HH:MM:SS"
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace coredll {

// Longest target (path and arguments) a shortcut holds, in characters.
constexpr size_t kMaxShortcutTarget = 256;
// Longest shortcut file read; anything beyond is not a shortcut.
constexpr size_t kMaxShortcutFile = 1024;

// The bytes of a shortcut file: the target's length in decimal, "#", the
// target (8-bit text, no line end).
std::string FormatShortcut(const std::string& target);

// The target of a shortcut file: decimal digits, "#", then the target up to
// the end of the first line. The count is not enforced, since tools disagree
// on what it counts. False for anything else or an empty or overlong target.
bool ParseShortcut(const char* data, size_t size, std::string* target);

// Playing time of a wave file in milliseconds from its first bytes (head,
// headSize) and its whole size: the "data" chunk's length (cut to what the
// file holds) over the "fmt " chunk's byte rate. False when the head is not
// a RIFF "WAVE" with both chunks or the byte rate is 0.
bool WaveDurationMs(const uint8_t* head, size_t headSize, uint64_t fileSize, uint32_t* ms);

// A calendar date and time of day, as a person writes it.
struct ClockFields {
  int year, month, day, hour, minute, second;
};

// The format ParseClockText takes, for the message that refuses another.
constexpr char kClockTextFormat[] = "YYYY-MM-DD HH:MM:SS";
// The years the platform's calendar holds.
constexpr int kClockFirstYear = 1601;
constexpr int kClockLastYear = 30827;

// Reads "YYYY-MM-DD HH:MM:SS" (or without ":SS") exactly: two-digit fields,
// a real date of the years above (29 February only in leap years), hours
// 0-23, minutes and seconds 0-59. False for anything else.
bool ParseClockText(const char* text, size_t size, ClockFields* fields);

}  // namespace coredll
