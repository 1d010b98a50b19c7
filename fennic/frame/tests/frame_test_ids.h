// Resource identifiers of the frame's tests and of its test program.
#pragma once
#define IDM_FRAME_BAR 102
#define IDM_FRAME_ABOUT 40004
#define IDD_FRAME_PAGE 103
#define IDD_FRAME_MODAL 104
#define IDC_FRAME_EDIT 1001
#define IDC_FRAME_OTHER 1005
