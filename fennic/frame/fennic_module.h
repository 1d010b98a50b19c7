// The library's own module handle, for its own resources (the file picker's
// dialog template and tree icons); not the program's resource instance.
#pragma once
#include <windows.h>

extern HINSTANCE g_hFennicModule;
