// Resource numbers of ViewOption.exe.
#pragma once
#define IDI_VIEWOPTION 101
#define IDM_VIEWOPTION_BAR 102
#define IDD_REMOTE_PAGE 103
#define IDD_ABOUT 107
#define IDM_ABOUT 40009
#define IDC_AUTO_START 1002
#define IDC_AUTO_CONNECT 1003
#define IDC_DRAW_CURSOR 1004
#define IDC_HOST 1007
#define IDC_REFRESH_TIME 1008
// Minus one is the customary id for static controls that no code needs to look up individually.
#define IDC_STATIC_TEXT -1
