// Resource and command numbers of PlxWin.
#pragma once

#define IDS_TITLE 1
#define IDS_CLASS 3
#define IDR_ACCELERATORS 3
#define IDI_PLXWIN 101
// The page buttons 1 to 4: IDI_PAGE1 + page.
#define IDI_PAGE1 102
#define IDI_PAGE2 103
#define IDI_PAGE3 104
#define IDI_PAGE4 105

#define IDM_EXIT 1
#define IDM_CLOSE 2
#define IDM_ABOUT 40003
#define IDM_SETTINGS 10021
