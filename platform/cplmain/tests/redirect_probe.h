// What the redirect probe module records and answers.
#pragma once

constexpr wchar_t kProbeModule[] = L"\\Windows\\redirect_probe.cpl";
// Under the password key: "<parent window> <topmost flag>" of the last call.
constexpr wchar_t kProbeCallValue[] = L"ProbeCall";
constexpr wchar_t kProbeAnswer[] = L"probe-answer";
