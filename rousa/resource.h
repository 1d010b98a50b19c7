// Resource numbers of Rousa.exe: its menu bar, dialogs and icons, and the
// controls of each dialog.
#pragma once

#define IDM_ROUSA_BAR 102
#define IDD_ABOUT 103
#define IDD_SETTINGS 104
#define IDD_ALARM 105
#define IDD_RINGING 106
#define IDI_BROWSE 108
#define IDI_PLAY 109
#define IDD_BROWSE 109

// Commands of the "Tools" menu.
#define IDM_ABOUT 40004
#define IDM_SETTINGS 40005

// The alarm dialog.
#define IDC_ALARM_ON 1001
#define IDC_ALARM_OFF 1002
#define IDC_ALARM_HOUR 1003
#define IDC_ALARM_MINUTE 1004
#define IDC_ALARM_BROWSE 1005
#define IDC_ALARM_AMPM 1006
#define IDC_ALARM_GROUP 1007
#define IDC_ALARM_SOUND 1008
#define IDC_ALARM_RING_TIME 1009
#define IDC_ALARM_VOLUME 1010
#define IDC_ALARM_PLAY 1011

// The settings dialog.
#define IDC_SETTINGS_12HR 1009
#define IDC_SETTINGS_24HR 1010
#define IDC_SETTINGS_ANALOG 1011
#define IDC_SETTINGS_DIGITAL 1012
#define IDC_SETTINGS_SNOOZE 1013
#define IDC_SETTINGS_TEXT 1014
#define IDC_SETTINGS_BACK 1015
#define IDC_SETTINGS_PREVIEW 1016

// The ringing dialog.
#define IDC_RINGING_STOP 1008
#define IDC_RINGING_SNOOZE 1009

// The browse dialog (the file picker's selection line keeps its own number).
#define IDC_BROWSE_PLAY 1008
#define IDC_BROWSE_SELECTION 1001

#define IDC_STATIC_TEXT -1
