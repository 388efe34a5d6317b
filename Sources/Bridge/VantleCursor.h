/* The cursor kinds the editor asks the application to show while the pointer hovers the canvas,
 * shared by the engine and the application. */
#ifndef VANTLE_CURSOR_H
#define VANTLE_CURSOR_H

#include <stdint.h>

typedef int32_t VantleCursor;
enum {
  VantleCursorArrow = 0,            /* nothing special under the pointer, or a drag runs */
  VantleCursorResizeLeftRight = 1,  /* left and right edge handles */
  VantleCursorResizeUpDown = 2,     /* top and bottom edge handles */
  VantleCursorResizeTopLeft = 3,    /* top-left and bottom-right corner handles */
  VantleCursorResizeTopRight = 4,   /* top-right and bottom-left corner handles */
  VantleCursorIBeam = 5,            /* inside the text being edited */
  VantleCursorCrosshair = 6,        /* arrow end handles; crop mode outside the crop rectangle */
  VantleCursorOpenHand = 7          /* the frame around a text box; inside the crop rectangle */
};

#endif
