/* The core library's C interface.
 *
 * Every entry that can fail returns BtResult; on failure the calling thread's last error holds
 * the message (read it with bt_get_last_error). Results are written into a caller-provided
 * out-record, only on success, and released with the entry's free function. String arguments
 * are NUL-terminated UTF-8. */
#ifndef KREL_BT_H
#define KREL_BT_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Frame ------------------------------------------------------------------------------- */

/* 0 success, 1 failure, 2 canceled, 3 not found. */
typedef struct BtResult {
    uint32_t rawValue;
} BtResult;

enum {
    BT_OK = 0,
    BT_FAILED = 1,
    BT_CANCELED = 2,
    BT_NOT_FOUND = 3,
};

/* A SHA-1 id as five big-endian 32-bit words; all zero means "no id" where an entry says so. */
typedef struct BtOid {
    uint32_t s0, s1, s2, s3, s4;
} BtOid;

typedef struct BtOidPair {
    BtOid first;
    BtOid second;
} BtOidPair;

typedef struct BtRange {
    uint32_t start;
    uint32_t end;
} BtRange;

/* Plain result array; released with bt_free_array. The element type is fixed per entry. */
typedef struct BtArray {
    void *items;
    uint64_t count;
    uint64_t capacity;
} BtArray;

/* Counted handle to a repository's commit-info cache. */
typedef struct BtCommitGraphCache {
    void *inner;
} BtCommitGraphCache;

/* One-shot cancellation flag for the cancellable walks. */
typedef struct BtCancellationToken {
    void *inner;
} BtCancellationToken;

/* Cancels a streaming child run by killing its process group. */
typedef struct BtProcessCancellationToken {
    void *inner;
} BtProcessCancellationToken;

/* Copies and clears the calling thread's last error; see the header of the implementation. */
int64_t bt_get_last_error(uint8_t *buffer, uint64_t size);
void bt_free_array(BtArray *array);

/* ---- Object database, trees, tags and handles -------------------------------------------- */

/* ---- Commit walks, counts, references, stashes, headers and search ----------------------- */

/* ---- Syntax highlighting ----------------------------------------------------------------- */

/* 0 comment, 1 string, 2 keyword, 3 type, 4 command, 5 attribute, 6 variable, 7 value, 8 number. */
typedef struct BtSyntaxToken {
    uint32_t start; /* UTF-16 code units of the whole text, end excluded */
    uint32_t end;
    uint8_t kind;
} BtSyntaxToken;

/* Colours `ranges` (UTF-16 code units, ascending and apart) of `text` by the grammar that the
 * last component of `file_type` selects. `out` receives BtSyntaxToken items sorted by start;
 * an unknown file type gives none. Ranges out of order, past the text or splitting a character
 * fail the call. */
BtResult bt_highlight_syntax(const char *file_type, const char *text, const BtRange *ranges, size_t count,
                             BtArray *out);

/* ---- Patches, configuration, repository list, treemap, Markdown -------------------------- */

/* ---- Child processes --------------------------------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* KREL_BT_H */
