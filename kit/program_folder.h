// Where a program's companion files are: the folder of its own executable
// (its module file name cut after the last backslash, the backslash kept).
//
// Functions in this file:
//   ModuleFolder        the folder of a module (null: the program)
//   ProgramFolder       the folder of the program itself
//   FileBesideProgram   the path of a named file in the program's folder
#pragma once
#include <windows.h>

namespace kit {

// Writes the folder of module (null: the program) into folder, the backslash
// kept; 1 on success, 0 (and an empty text) when the name does not fit size
// characters or has no backslash.
int ModuleFolder(HMODULE module, wchar_t* folder, DWORD size);
// ModuleFolder of the program.
int ProgramFolder(wchar_t* folder, DWORD size);
// The program's folder followed by name; 1 on success, 0 (and an empty text)
// when the whole path does not fit size characters.
int FileBesideProgram(const wchar_t* name, wchar_t* path, DWORD size);
// The same beside a module (a control panel or Today item library).
int FileBesideModule(HMODULE module, const wchar_t* name, wchar_t* path, DWORD size);

}  // namespace kit
