/* The engine's file writes as the application sees them: why a write failed, and the clean-up of the temporary
 * files a write killed in its middle leaves behind. Any thread. */
#ifndef VANTLE_FILES_H
#define VANTLE_FILES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Why a write failed, in terms the user can act on. */
typedef enum VantleWriteFailure {
  VantleWriteFailureNone = 0,
  VantleWriteFailureDiskFull = 1,      /* no space left, the quota, or the file-size limit */
  VantleWriteFailureNoPermission = 2,  /* the folder or file may not be written, or the disk is read-only */
  VantleWriteFailureFolderMissing = 3, /* the folder is not there, or a part of its path is not a folder */
  VantleWriteFailureOther = 4          /* anything else: a failed render or encode, a name that is a folder, … */
} VantleWriteFailure;

/* Removes, in the folder itself (not below it), the hidden temporary files of the engine's writes
 * (".<name>.<process id>.<counter>.tmp") whose writing process no longer runs; nothing else is touched. Returns how
 * many were removed; 0 for a null path or a folder that cannot be read. */
size_t vantle_remove_abandoned_temporaries(const char *folder);

#ifdef __cplusplus
}
#endif

#endif
