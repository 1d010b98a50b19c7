// Resource identifiers of PlxCPL.cpl.
#pragma once
#define IDI_PLXCPL 101
