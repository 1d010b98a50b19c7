// What only the stand-in of the application manager has: its log lines, one
// per step. The platform, the tools and the tests include this; the desktop
// installer sees only ceappmgr.h.
#pragma once

namespace ceappmgr {

// Log lines (the log of the machine it runs on, and its window): the command
// line as received (between < and > so that blanks show), then the steps of
// each description file.
constexpr wchar_t kLogCommandLine[] = L"appmgr: command line <%ls>";
constexpr wchar_t kLogReceived[] = L"appmgr: received %ls";
constexpr wchar_t kLogRefused[] = L"appmgr: refused %ls";
constexpr wchar_t kLogRefusedPackage[] = L"appmgr: refused %ls: %ls";
constexpr wchar_t kLogSending[] = L"appmgr: installing %ls onto the device";
constexpr wchar_t kLogInstalled[] = L"appmgr: installed %ls";
constexpr wchar_t kLogDeviceRefused[] = L"appmgr: the device refused %ls: %ls";
constexpr wchar_t kLogNoDevice[] = L"appmgr: no device is connected; %ls is not installed";
constexpr wchar_t kLogLinkBroken[] = L"appmgr: the link to the device broke off; %ls may not be installed";

}  // namespace ceappmgr
