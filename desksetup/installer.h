// Handing the chosen products to the synchronisation software: the files of
// every product are staged in a desktop folder and the description files of
// the chosen ones are passed to its application manager.
//
// Classes in this file:
//   CInstaller   finds the application manager, stages the files, starts it
// Functions in this file:
//   StartProgram   the installer's one way of starting a program
#pragma once
#include <windows.h>

#include <string>

#include "products.h"

namespace desksetup {

// File names the installer looks for in its current folder.
constexpr char kCabFormat[] = "%s.cab";
constexpr char kIniFormat[] = "%s.ini";
constexpr char kIconFormat[] = "%s.ico";
constexpr char kViewerFile[] = "Mirrview.exe";
// Where the files go when the shell names no temporary Internet files folder.
constexpr char kFallbackParent[] = "C:\\KOVI";
constexpr char kFallbackStaging[] = "C:\\KOVI\\TEMP";

// Starts a program with the shell's execute operation (no verb, no folder),
// owned by owner; 1 when the shell accepted it.
int StartProgram(HWND owner, const char *file, const char *parameters, int show);

class CInstaller {
 public:
  // The application manager's full path from the synchronisation software's
  // install folder; 0 when that is not recorded (the software is missing).
  static int ReadAppManagerPath(char *path, DWORD size);
  // The folder the files are staged in (no trailing backslash).
  static std::string ChooseStagingFolder();
  // The application manager's argument list: each chosen product's staged
  // description file, quoted and followed by a blank, from the last product to
  // the first.
  static std::string BuildArguments(const CProduct *products, const std::string &staging);
  // Stages every product's files and the viewer, then starts the application
  // manager for the chosen products; does nothing without the synchronisation
  // software.
  static void Install(HWND owner, const CProduct *products);

 private:
  // Copies one file of the current folder into the staging folder, replacing
  // (and first unprotecting) what is there; a missing source is skipped.
  static void StageFile(const std::string &staging, const char *name);
};

}  // namespace desksetup
