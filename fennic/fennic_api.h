// Fennic.dll exports its classes and free functions by name; programs and
// Gardo import them. FENNIC_BUILD is defined only while the library itself
// is compiled.
#pragma once

#ifdef FENNIC_BUILD
#define FENNIC_API __declspec(dllexport)
#else
#define FENNIC_API __declspec(dllimport)
#endif
