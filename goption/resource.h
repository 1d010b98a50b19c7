// Resource numbers of GOption.exe: its icon, command bar, settings page,
// About box and the page's controls.
#pragma once
#define IDD_SETTINGS_PAGE 105
#define IDM_GOPTION_BAR 107
#define IDI_GOPTION 117
#define IDD_ABOUT 118
#define IDM_ABOUT 40014
#define IDC_ENTER_PASSWORD 1009
#define IDC_PICTURE_FOLDER 1012
#define IDC_ROTATE_TIME 1028
#define IDC_DISPLAY_TYPE 1030
#define IDC_CHANGE_PASSWORD 1035
#define IDC_BROWSE_FOLDER 1037
#define IDC_PASSWORD_STATE 1040
#define IDC_ENABLE_SCREEN 1020
#define IDC_STATIC_TEXT -1
