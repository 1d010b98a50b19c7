// The ring tone files on the device: reading and replacing them in the
// program folder, the device's ANSI code page, and the converter that turns
// the assignment files into "Ring.Set". Shared by ToneDesk, Toneward and the
// converter.
//
// Classes in this file:
//   CAnsiCodePage   CCodePage of the device's ANSI code page (CP_ACP)
// Functions: ReadRingFile, WriteRingFile, RunConverter, LoadRingSet
#pragma once
#include <windows.h>

#include <string>

#include "ring_format.h"

namespace ringfiles {

class CAnsiCodePage : public CCodePage {
 public:
  int ToAnsi(const wchar_t* text, char* out, int cap) const override;
  int ToWide(const char* text, int len, wchar_t* out, int cap) const override;
};

// What reading a ring tone file found.
enum RingFileState {
  kRingFileRead,        // bytes hold the whole file
  kRingFileAbsent,      // missing or empty: nothing to read
  kRingFileUnreadable,  // there, but too large or not readable completely
};

// Reads a whole file of at most kMaxFileBytes into bytes (left empty unless
// read).
RingFileState ReadRingFileState(const wchar_t* path, std::string* bytes);
// As ReadRingFileState; 1 when read, 0 otherwise.
int ReadRingFile(const wchar_t* path, std::string* bytes);

// Writes bytes as the new content of path: into a temporary file of the same
// folder first, which replaces the old file only once it is complete. On any
// failure the old file stays as it was and 0 is returned.
int WriteRingFile(const wchar_t* path, const std::string& bytes);
// Removes the temporary file a writer of path left behind when it was ended
// between its write and its rename.
void RemoveStrayRingFile(const wchar_t* path);

// Starts the converter of the program folder and waits at most 5000 ms for
// "RingConvDone"; 1 when the event came.
int RunConverter(const wchar_t* folder);

// Fills table from "Ring.Set" of the program folder, running the converter
// first when the file is missing. The table is empty when nothing sound could
// be read. The number of records.
int LoadRingSet(const wchar_t* folder, CRingTable* table);

}  // namespace ringfiles
