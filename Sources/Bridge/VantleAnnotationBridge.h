/* The engine's document interface: documents and everything built on them, and the release function for
 * every buffer the interface hands out. */
#ifndef VANTLE_ANNOTATION_BRIDGE_H
#define VANTLE_ANNOTATION_BRIDGE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Releases a buffer returned by any interface function (PNG bytes, JSON, paths, file contents, pixels);
 * null is ignored. */
void vantle_free(void *pointer);

#ifdef __cplusplus
}
#endif

#endif
