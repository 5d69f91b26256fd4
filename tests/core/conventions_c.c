/* The interface's frame, exercised from plain C to prove the header is C-compatible.
 * Each check returns 0 on success or the number of the failed step. */
#include "bt.h"

#include <string.h>

int krel_c_last_error_empty(void)
{
    uint8_t buffer[4] = {7, 7, 7, 7};
    if (bt_get_last_error(buffer, sizeof buffer) != 0)
        return 1;
    if (buffer[0] != 7 || buffer[3] != 7)
        return 2;
    return 0;
}

int krel_c_free_zeroed_array(void)
{
    BtArray array;
    memset(&array, 0, sizeof array);
    bt_free_array(&array);
    return 0;
}

/* Reads the stored message in two steps: a too small buffer, then the size it asks for. */
int krel_c_read_message(const char *expected)
{
    const int64_t len = (int64_t)strlen(expected);
    uint8_t small[1] = {9};
    int64_t rc = bt_get_last_error(small, 0);
    if (rc != ~(len + 1))
        return 1;
    if (small[0] != 9)
        return 2;
    uint8_t buffer[256];
    memset(buffer, 0xAA, sizeof buffer);
    rc = bt_get_last_error(buffer, (uint64_t)(~rc));
    if (rc != len)
        return 3;
    if (memcmp(buffer, expected, (size_t)len) != 0 || buffer[len] != 0)
        return 4;
    if (bt_get_last_error(buffer, sizeof buffer) != 0)
        return 5;
    return 0;
}

uint32_t krel_c_oid_word_size(void) { return (uint32_t)sizeof(BtOid); }
