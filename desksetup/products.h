// The products DeskSetup can install and what it shows of them.
//
// Classes in this file:
//   CProduct   one product: its check box, selection, names, picture,
//   description
// Names in this file:
//   kProductCount, kInitialProducts   the product table as the program starts
#pragma once
#include <windows.h>

namespace desksetup {

struct CProduct {
  HWND check;         // its check box while the product page is open
  int selected;       // ticked for installation
  char name[32];      // shown to the user
  char baseName[32];  // its files are baseName + ".cab", ".ini", ".ico"
  int bitmapId;       // the device screenshot resource
  HBITMAP bitmap;     // loaded while the product page is shown
  const char *description;
};

constexpr int kProductCount = 5;
// Index 0 is the remote display, whose desktop viewer is copied and started.
constexpr int kRemoteProduct = 0;

extern const CProduct kInitialProducts[kProductCount];

}  // namespace desksetup
