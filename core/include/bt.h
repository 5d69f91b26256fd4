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

/* One entry of a tree, in stored order. mode: 16384 directory, 33188 file, 33261 executable,
 * 40960 symbolic link, 57344 submodule. */
typedef struct BtTreeItem {
    uint16_t mode;
    char *name;
    BtOid oid;
} BtTreeItem;

typedef struct BtTreeItems {
    BtTreeItem *items;
    uint64_t count;
    uint64_t capacity;
} BtTreeItems;

/* An annotated tag: its target (not followed further), tagger, name and message (without its
 * signature block and one final newline). */
typedef struct BtTag {
    BtOid oid;
    char *tagger_name;
    char *tagger_email;
    int64_t tagger_time;
    char *name;
    char *message;
} BtTag;

/* The entries of a tree, or of a commit's root tree. */
BtResult bt_get_tree_items(const char *git_dir_path, const BtOid *oid, BtTreeItems *out);
void bt_free_tree_items(BtTreeItems *items);

/* Status 3, without a message, when no object has the id. */
BtResult bt_get_tag(const char *git_dir_path, const BtOid *oid, BtTag *out);
void bt_free_tag(BtTag *tag);

BtCommitGraphCache bt_commit_graph_cache_new(const char *git_dir_path);
void bt_commit_graph_cache_free(BtCommitGraphCache *cache);

BtCancellationToken bt_cancellation_token_new(void);
void bt_cancellation_token_cancel(BtCancellationToken *token);
void bt_cancellation_token_free(BtCancellationToken *token);

/* ---- Commit walks, counts, references, stashes, headers and search ----------------------- */

/* ---- Syntax highlighting ----------------------------------------------------------------- */

/* ---- Patches, configuration, repository list, treemap, Markdown -------------------------- */

/* ---- Child processes --------------------------------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* KREL_BT_H */
