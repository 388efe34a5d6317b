/* The drawing tools, shared by the engine and the application. The engine keeps a tool in 8 bits:
 * a value coming in through the interface is narrowed to its low byte. */
#ifndef VANTLE_TOOL_H
#define VANTLE_TOOL_H

#include <stdint.h>

typedef int32_t VantleTool;
enum {
  VantleToolNone = 0,      /* the pointer selects, moves and resizes */
  VantleToolArrow = 1,     /* line with a head */
  VantleToolRectangle = 2,
  VantleToolEllipse = 3,
  VantleToolLine = 4,      /* arrow shape without a head */
  VantleToolText = 5,
  VantleToolHighlight = 6,
  VantleToolRedact = 7,
  VantleToolPen = 8
};

#endif
