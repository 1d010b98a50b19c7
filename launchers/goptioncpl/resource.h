// Resource identifiers of GOption.cpl.
#pragma once
#define IDI_GOPTION 104
