// Resource identifiers of the library's own resources: the file picker's
// dialog and the icon strip of its tree. Shared by the resource script and
// the code.
#pragma once

#define IDD_FILE_DIALOG 102
#define IDB_FILE_TREE_ICONS 110
#define IDC_FILE_SELECTION 1001
