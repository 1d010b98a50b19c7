// tdyskin.exe, the theme handler: the shell runs a theme file with the class
// "tdyskin" (command line: the file's path, in quotes); the handler makes the
// file's colours and pictures the theme in force and tells the Today screen.
//
// Names in this file:
//   the device log lines of the handler (kLogTheme...)
#pragma once

namespace today {

// Followed by the theme file's path.
constexpr wchar_t kLogThemeApplied[] = L"theme: applied %ls";
// The theme file's path and why nothing of it was applied.
constexpr wchar_t kLogThemeRefused[] = L"theme: refused %ls: %ls";
// The theme file's path and a line of it that was left out.
constexpr wchar_t kLogThemeSkipped[] = L"theme: skipped in %ls, %hs";
// The picture a theme names that could not be laid down.
constexpr wchar_t kLogThemePictureMissing[] = L"theme: picture missing %ls";

}  // namespace today
