// Resource numbers of cplmain.cpl (shared by its .rc file and its code).
#pragma once

#define IDD_PASSWORD_PROMPT 300
#define IDD_PASSWORD_PANEL 310
#define IDC_PASSWORD_EDIT 1001
#define IDC_PASSWORD_STATUS 1002
#define IDC_NEW_PASSWORD 1011
#define IDC_CONFIRM_PASSWORD 1012
#define IDC_PANEL_STATUS 1013
