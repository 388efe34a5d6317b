/* Which installed family the engine draws a family name in: the toolkit's font lists do not read the engine's
 * alias table, so a list that shows each family in its own face asks here first. Main thread only. */
#ifndef VANTLE_FONT_MATCH_H
#define VANTLE_FONT_MATCH_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The family of the face the engine's text of this family draws with (null or "" is the default family);
 * copies at most cap - 1 bytes and a NUL and returns the bytes copied; 0 when no font can be opened. */
size_t vantle_font_matched_family(const char *family, char *buf, size_t cap);

#ifdef __cplusplus
}
#endif

#endif
