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
    BtOid left;
    BtOid right;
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

/* Commits in walk order: offsets[i] indexes commit i's id in oids; its parents follow it up to
 * offsets[i + 1] (or oid_count for the last commit). */
typedef struct BtRevisions {
    BtOid *oids;
    uint64_t oid_count;
    uint64_t oid_capacity;
    uint32_t *offsets;
    uint64_t offset_count;
    uint64_t offset_capacity;
} BtRevisions;

/* A name and e-mail address after mailmap mapping. */
typedef struct BtIdentity {
    char *name;
    char *email;
} BtIdentity;

typedef struct BtRevisionHeader {
    uint64_t author_index;
    int64_t author_time;
    char *message;
    uint8_t has_body;
} BtRevisionHeader;

typedef struct BtRevisionHeaders {
    BtRevisionHeader *headers;
    uint64_t headers_len;
    uint64_t headers_capacity;
    BtIdentity *identities;
    uint64_t identities_len;
    uint64_t identities_capacity;
} BtRevisionHeaders;

typedef struct BtStash {
    uint32_t index;
    BtOid oid;
    BtOid parent;
    uint64_t author_index;
    int64_t author_time;
    char *message;
} BtStash;

typedef struct BtStashes {
    BtStash *stashes;
    uint64_t stashes_len;
    uint64_t stashes_capacity;
    BtIdentity *identities;
    uint64_t identities_len;
    uint64_t identities_capacity;
} BtStashes;

/* oid is the final object a tag points to; tag_oid is the annotated tag object itself (all
 * zero for every other reference). */
typedef struct BtReference {
    char *name;
    BtOid oid;
    BtOid tag_oid;
} BtReference;

typedef struct BtReferences {
    BtReference *references;
    uint64_t count;
    uint64_t capacity;
    uint64_t hash;
} BtReferences;

/* oid is set when HEAD is detached; name (else null) is the symbolic target. */
typedef struct BtHead {
    BtOid oid;
    char *name;
} BtHead;

BtResult bt_get_committer_times(const char *git_dir_path, const BtOid *oids, uint64_t oid_count,
                                const BtCommitGraphCache *cache, BtArray *out);
BtResult bt_get_revisions(const char *git_dir_path, const BtOid *starts, uint64_t start_count, bool date_order,
                          uint64_t page_size, uint64_t page_count, const BtOid *required, uint64_t required_count,
                          const BtCommitGraphCache *cache, const BtCancellationToken *token, BtRevisions *out);
/* As bt_get_revisions, and once the walk has listed `first_part` commits (whole pages) and every
 * required one, before it goes on to its limit: `on_first_part` is called on the walking thread
 * with those commits, which the callee then owns (bt_free_revisions). Not called when the limit
 * comes first or the walk ends before. */
typedef void (*BtRevisionsPartCallback)(void *context, BtRevisions *part);
BtResult bt_get_revisions_with_first_part(const char *git_dir_path, const BtOid *starts, uint64_t start_count,
                                          bool date_order, uint64_t page_size, uint64_t page_count,
                                          const BtOid *required, uint64_t required_count, uint64_t first_part,
                                          BtRevisionsPartCallback on_first_part, void *context,
                                          const BtCommitGraphCache *cache, const BtCancellationToken *token,
                                          BtRevisions *out);
BtResult bt_get_revisions_of_commit(const char *git_dir_path, const BtOid *commit, const BtCommitGraphCache *cache,
                                    const BtCancellationToken *token, BtRevisions *out);
BtResult bt_get_revisions_range(const char *git_dir_path, const BtOid *first, const BtOid *second,
                                const BtCommitGraphCache *cache, BtRevisions *out);
void bt_free_revisions(BtRevisions *revisions);
BtResult bt_find_revision(const char *git_dir_path, const BtOid *preferred, const BtOid *heads, uint64_t head_count,
                          const BtOid *target, const BtCommitGraphCache *cache, BtOid *out);
/* out: BtArray of two uint32_t (behind, ahead) per pair; a pair with a side that is no commit gets (0, 0). */
BtResult bt_get_behind_ahead_counts(const char *git_dir_path, const BtOidPair *pairs, uint64_t pair_count,
                                    BtArray *out);
/* out: BtArray of BtOid. The author is matched as written and as the working tree's mailmap shows it. */
BtResult bt_search_commits(const char *working_dir_path, const char *git_dir_path, const BtOid *oids, uint64_t count,
                           const char *query, const BtOid *known_matches, uint64_t known_count,
                           const BtCancellationToken *token, BtArray *out);
BtResult bt_get_revision_headers(const char *working_dir_path, const char *git_dir_path, const BtOid *oids,
                                 uint64_t count, BtRevisionHeaders *out);
void bt_free_revision_headers(BtRevisionHeaders *headers);
BtResult bt_get_stashes(const char *working_dir_path, const char *git_dir_path, BtStashes *out);
void bt_free_stashes(BtStashes *stashes);
BtResult bt_get_references(const char *git_dir_path, bool exclude_tags, BtReferences *out);
void bt_free_references(BtReferences *references);
BtResult bt_get_head(const char *git_dir_path, BtHead *out);
void bt_free_head(BtHead *head);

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

/* Kinds of BtPatchToken, in this order. */
enum {
    BT_PATCH_DIFF_HEADER_TITLE = 0,
    BT_PATCH_DIFF_HEADER_TITLE_SRC_PATH,
    BT_PATCH_DIFF_HEADER_TITLE_DST_PATH,
    BT_PATCH_DIFF_HEADER_INDEX_SRC_OBJECT,
    BT_PATCH_DIFF_HEADER_INDEX_DST_OBJECT,
    BT_PATCH_DIFF_HEADER_INDEX_FILE_MODE,
    BT_PATCH_DIFF_HEADER_SIMILARITY,
    BT_PATCH_DIFF_HEADER_COPY_FROM,
    BT_PATCH_DIFF_HEADER_COPY_TO,
    BT_PATCH_DIFF_HEADER_RENAME_FROM,
    BT_PATCH_DIFF_HEADER_RENAME_TO,
    BT_PATCH_DIFF_HEADER_DELETED_FILE_MODE,
    BT_PATCH_DIFF_HEADER_NEW_FILE_MODE,
    BT_PATCH_DIFF_HEADER_OLD_MODE,
    BT_PATCH_DIFF_HEADER_NEW_MODE,
    BT_PATCH_BINARY_FILES_DIFFER,
    BT_PATCH_CHUNK_HEADER_TITLE,
    BT_PATCH_CHUNK_HEADER_OLD_START,
    BT_PATCH_CHUNK_HEADER_OLD_LENGTH,
    BT_PATCH_CHUNK_HEADER_NEW_START,
    BT_PATCH_CHUNK_HEADER_NEW_LENGTH,
    BT_PATCH_CHUNK_HEADER_CONTEXT,
    BT_PATCH_CONTEXT_LINE,
    BT_PATCH_ADDED_LINE,
    BT_PATCH_DELETED_LINE,
    BT_PATCH_PRAGMA,
    BT_PATCH_OTHER,
};

/* A typed byte range [start, end) of the patch text. */
typedef struct BtPatchToken {
    uint8_t kind;
    uint32_t start;
    uint32_t end;
} BtPatchToken;

/* Cuts a unified diff printed with the given path prefixes into tokens (a BtArray of
 * BtPatchToken). Quoted paths ("a/x\"y") are accepted; the path token excludes the quotes. */
BtResult bt_tokenize_patch(const uint8_t *text, size_t text_len, const uint8_t *src_prefix, size_t src_prefix_len,
                           const uint8_t *dst_prefix, size_t dst_prefix_len, BtArray *out);

typedef struct BtGitConfigVariable {
    char *name;
    char *value;     /* "" both for "name =" and for a bare "name" */
    uint8_t has_value; /* 0 for a bare "name" without "=", which git reads as boolean true */
} BtGitConfigVariable;

typedef struct BtGitConfigSection {
    char *name;
    char *subsection; /* "" when the header has none */
    BtGitConfigVariable *variables;
    uint64_t count;
    uint64_t capacity;
} BtGitConfigSection;

typedef struct BtGitConfig {
    BtGitConfigSection *sections;
    uint64_t count;
    uint64_t capacity;
} BtGitConfig;

/* Parses one git configuration file into its sections in file order (no includes, no merging);
 * section and variable names come in lower case, as git compares them. */
BtResult bt_parse_git_config(const char *path, BtGitConfig *out);
/* The same for a text in git's configuration grammar already in memory. */
BtResult bt_parse_git_config_text(const uint8_t *text, size_t text_len, BtGitConfig *out);
void bt_free_git_config(BtGitConfig *config);

typedef struct BtRepositoryEntry {
    char *path;
    char *alias;     /* null when the entry has none */
    uint32_t opened; /* 0 when never recorded */
} BtRepositoryEntry;

typedef struct BtRepositoryManager {
    char **source_dirs;
    uint64_t source_dirs_count;
    uint64_t source_dirs_capacity;
    uint8_t scan_depth;
    char **ignore;
    uint64_t ignore_count;
    uint64_t ignore_capacity;
    BtRepositoryEntry *repositories;
    uint64_t repositories_count;
    uint64_t repositories_capacity;
} BtRepositoryManager;

/* Reads "repositories.toml"; BT_NOT_FOUND (no message) when the file does not exist. */
BtResult bt_load_repository_manager(const char *path, BtRepositoryManager *out);
void bt_free_repository_manager(BtRepositoryManager *manager);
/* Writes the whole list atomically. The repository arrays are parallel; an empty alias and an
 * opened value of 0 are not written. */
BtResult bt_save_repository_manager(const char *path, const char *const *source_dirs, size_t source_dirs_len,
                                    uint8_t scan_depth, const char *const *ignore, size_t ignore_len,
                                    const char *const *paths, size_t paths_len, const char *const *aliases,
                                    size_t aliases_len, const uint32_t *opened, size_t opened_len);

typedef struct BtTreemapRect {
    uint64_t index; /* position of the weight in the input */
    double x, y, width, height;
} BtTreemapRect;

/* Squarified layout of one level; the result (a BtArray of BtTreemapRect) lists the items
 * largest weight first. Always succeeds. */
BtResult bt_layout_treemap(const uint64_t *weights, size_t count, BtArray *out, double x, double y, double width,
                           double height);

/* CommonMark to HTML; raw HTML is escaped and dangerous link schemes are not linked. */
BtResult bt_md_to_html(const char *md_utf8, char **out);
void bt_free_string(char **string);

/* ---- Child processes --------------------------------------------------------------------- */

/* Output of bt_run_process; released with bt_free_process_output. exit_code is the child's exit
 * status, or 128 + the signal number when a signal ended it. The byte buffers are raw. */
typedef struct BtProcessOutput {
    int32_t exit_code;
    uint8_t *stdout_ptr;
    size_t stdout_len;
    size_t stdout_cap;
    uint8_t *stderr_ptr;
    size_t stderr_len;
    size_t stderr_cap;
} BtProcessOutput;

/* One chunk of a streaming run: stream 0 is standard output, 1 standard error. The bytes are
 * valid only during the call. */
typedef void (*BtProcessOutputCallback)(void *context, uint8_t stream, const uint8_t *data, size_t len);

/* env_ptr holds names and values alternately (env_len counts strings); the pairs are set on top
 * of this process's environment. stdin_ptr may be null. With a stdout_path the child writes its
 * standard output straight into that file (created or truncated), and none is returned. */
BtResult bt_run_process(const char *path, const char *current_dir, const char *const *args_ptr, size_t args_len,
                        const char *const *env_ptr, size_t env_len, const uint8_t *stdin_ptr, size_t stdin_len,
                        const char *stdout_path, BtProcessOutput *output);
void bt_free_process_output(BtProcessOutput *output);

/* Streams the child's output to `callback` (standard output cut after LF, standard error after
 * LF, CR or CR LF; stdout_path as for bt_run_process), reading for at most 10 seconds after the child's exit. Returns 2 (canceled) when the signal sent through `token` ended the child. */
BtResult bt_spawn_process(const char *path, const char *current_dir, const char *const *args_ptr, size_t args_len,
                          const char *const *env_ptr, size_t env_len, const uint8_t *stdin_ptr, size_t stdin_len,
                          const char *stdout_path, void *context, BtProcessOutputCallback callback, BtProcessCancellationToken *token,
                          int32_t *exit_code);

BtProcessCancellationToken bt_process_cancellation_token_new(void);
/* Kills the process group of the token's running child; a kill before the child has started
 * kills it as soon as it exists. */
BtResult bt_process_cancellation_token_kill(BtProcessCancellationToken *token);
/* Sends SIGINT to the process group of the token's running child (at once, or as soon as it
 * exists), so that it can clean up; a group still there 5 seconds later is killed. */
BtResult bt_process_cancellation_token_interrupt(BtProcessCancellationToken *token);
/* Whether the last bt_spawn_process with the token stopped reading 10 seconds after its child
 * had ended, because processes the child left behind still held its output open. */
bool bt_process_cancellation_token_output_cut_off(const BtProcessCancellationToken *token);
void bt_process_cancellation_token_free(BtProcessCancellationToken *token);

#ifdef __cplusplus
}
#endif

#endif /* KREL_BT_H */
