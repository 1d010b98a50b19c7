// Resource identifiers of DeskSetup: the three wizard pages, their controls
// and the artwork.
#pragma once

#define IDD_WELCOME 116
#define IDD_PRODUCTS 129
#define IDD_FINISH 130

#define IDB_PLEXA 119
#define IDB_ROUSA 120
#define IDB_PASSWORD 121
#define IDB_CALLORA 122
#define IDB_BANNER 123
#define IDB_REMOTE 124

// "<< Back" on the last page.
#define IDC_BACK 7
// Product page: the shown product's name and description.
#define IDC_TITLE 1000
#define IDC_DESC 1010
// Last page: the button with the maker's support address.
#define IDC_SUPPORT 1001
// Product check boxes are 1000 + index (created at run time; the title text
// of the same number lives in the page's template).
#define IDC_PRODUCT_FIRST 1000
