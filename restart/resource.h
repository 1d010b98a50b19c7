// Resource numbers of Restart.exe: its icons, the face picture and the
// accelerators with their commands.
#pragma once
#define IDR_ACCELERATORS 3
#define IDI_RESTART 101
#define IDR_FACE 109
#define IDI_RESIDENT_CHECK 113
#define IDM_QUIT 1
#define IDM_NOTHING 40003
