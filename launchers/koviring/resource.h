// Resource identifiers of KoviRing.cpl.
#pragma once
#define IDI_KOVIRING 101
