// Resource numbers of ToneDesk.exe.
#pragma once
#define IDI_TONEDESK 101
#define IDM_TONEDESK_BAR 102
#define IDD_ABOUT 103
#define IDD_CONTACT_PAGE 104
#define IDB_TOOLBAR 105
#define IDD_CATEGORY_PAGE 106
#define IDD_PHONE_PAGE 107
#define IDD_BROWSE 109
#define IDD_KEYPAD 110
#define IDI_DELETE 111
#define IDI_BROWSE 112
#define IDI_PLAY 113
#define IDI_KEYPAD 114

// Commands of the command bar and its menu.
#define IDM_CONTACT_SETTINGS 1001
#define IDM_CATEGORY_SETTINGS 1002
#define IDM_PHONE_SETTINGS 1003
#define IDM_DEFAULT_RING 1004
#define IDM_ABOUT 40004

// Controls of the pages.
#define IDC_RING_LIST 1002
#define IDC_PHONE_NUMBER 1003
#define IDC_RINGTONES 1007
#define IDC_PLAY 1008
#define IDC_KEYPAD 1010
#define IDC_DELETE 1011
#define IDC_BROWSE 1012
#define IDC_CATEGORY_NAME 1041
#define IDC_CONTACT_NAME 1042

// The keypad dialog: its edit is IDC_PHONE_NUMBER.
#define IDC_KEY_0 1004
#define IDC_KEY_1 1005
#define IDC_KEY_2 1006
#define IDC_KEY_OPEN 1020
#define IDC_KEY_DASH 1021
#define IDC_KEY_BACK 1022
#define IDC_KEY_CLOSE 1023
#define IDC_KEY_3 1024
#define IDC_KEY_9 1030

// The sound import dialog (109) holds the file picker's selection text and IDC_PLAY.
#define IDC_STATIC_TEXT -1
