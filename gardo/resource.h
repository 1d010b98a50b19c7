// Resource identifiers of gardo.cpl.
#pragma once

// The icon strip of the lock screen's bar: an "IMAGE" resource (a GIF of two
// rows of six 16 x 16 cells).
#define IDR_ICON_STRIP 107
// The keypad's mode switch key shows this icon.
#define IDI_KEYBOARD 108
// The control panel entry: name, description, applet dialog, icon.
#define IDS_APPLET_NAME 200
#define IDS_APPLET_DESCRIPTION 201
#define IDD_APPLET 202
#define IDI_APPLET 203
// The prompt window, resized to the whole screen when it opens.
#define IDD_PROMPT 300
