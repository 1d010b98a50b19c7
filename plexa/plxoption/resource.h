// Resource numbers of PlxOption.exe; the control numbers are also the
// commands the pages send.
#pragma once
#define IDI_PLXOPTION 101
#define IDM_PLXOPTION_BAR 102
#define IDD_ABOUT 103
#define IDD_PAGE_EDITOR 104
#define IDI_BROWSE_ON 106
#define IDI_DEFAULT_ON 107
#define IDI_DEFAULT_OFF 108
#define IDI_BROWSE_OFF 109
#define IDB_PAGES 110
#define IDD_ADVANCED 111

#define IDM_ABOUT 40003
// The toolbar: the four pages and the advanced page.
#define IDM_PAGE1 7001
#define IDM_PAGE2 7002
#define IDM_PAGE3 7003
#define IDM_PAGE4 7004
#define IDM_ADVANCED 7005

// The page editor.
#define IDC_ITEMS 1001
#define IDC_UP 1002
#define IDC_DOWN 1003
#define IDC_OPTION 1005
#define IDC_THEME 1009
#define IDC_DEFAULT_THEME 1010
#define IDC_BROWSE_THEME 1011
#define IDC_THEME_ON 1012
#define IDC_NONE 1013
#define IDC_REMOVE 1014

// The advanced page.
#define IDC_PLUGIN_MODE 1004
#define IDC_TRAY_MODE 1005
#define IDC_BATTERY_ON 1014
#define IDC_BATTERY_TIME 1015
#define IDC_POLLING_TEXT 1016
#define IDC_SEC_TEXT 1017
#define IDC_TEST_MODE 1018
#define IDC_TEST_MODE_TEXT 1019

#define IDC_STATIC_TEXT -1
