// Resource numbers of Remote.exe.
#pragma once
#define IDI_CONNECTED 101
#define IDI_DISCONNECTED 108
