// Resource identifiers of the shell library's tests.
#pragma once
#define IDM_BAR 102
#define IDM_ABOUT 40004
#define IDM_DONE 40005
#define IDD_SMALL 200
#define IDB_TWO 105
