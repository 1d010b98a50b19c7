// Fennic.dll exports its classes and free functions by name; programs and
// Gardo import them. FENNIC_BUILD is defined only while the library itself
// is compiled. FENNIC_STATIC is defined by the units that compile a piece of
// the library straight into a program that does not load Fennic.dll (the
// registry class in Toneward, Remote, PlxWin ...): there the classes are
// neither imported nor exported.
#pragma once

#if defined(FENNIC_BUILD)
#define FENNIC_API __declspec(dllexport)
#elif defined(FENNIC_STATIC)
#define FENNIC_API
#else
#define FENNIC_API __declspec(dllimport)
#endif
