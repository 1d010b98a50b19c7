// Resource numbers of PlxApplet: its icons are those of applet_rules.h.
#pragma once

#define IDI_PAGE1 101
#define IDI_PAGE2 102
#define IDI_PAGE3 103
#define IDI_PAGE4 104
#define IDI_OPTIONS 105
#define IDI_ITEM 106
#define IDI_BATTERY_LOW 107
#define IDI_BATTERY_FULL 109
#define IDI_BATTERY_HALF 110
#define IDI_BATTERY_MAINS 111
#define IDI_BATTERY_UNKNOWN 112
