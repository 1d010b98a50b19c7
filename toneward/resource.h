// Resource identifiers of Toneward.
#pragma once
#define IDI_TONEWARD 101
#define IDR_ACCELERATORS 3
#define IDM_EXIT_ACCEL 1
