/* The client library from C: this file is compiled as C99 and linked with
 * care_depot_client.dll through its import library. sdk_tests runs it
 * against the test server and its fixture catalogue (object 1 is a "Toy"
 * with the attributes "ABCDEFGHI" and the parameters 5 6 7 8; every
 * statistic starts at 600). It adds 10 to Happiness; the exit code is the
 * number of checks that failed. */
#include <stdio.h>
#include <string.h>

#include "care_depot/client.h"

static int failures = 0;

static void check(int good, const char* what, cd_result result)
{
    if (!good) {
        printf("failed: %s (%s)\n", what, cd_result_text(result));
        ++failures;
    }
}

int main(void)
{
    int32_t before[CD_STAT_COUNT];
    int32_t after[CD_STAT_COUNT];
    int32_t deltas[CD_STAT_COUNT] = {0};
    int32_t params[CD_PARAM_COUNT];
    int32_t is_type = -1;
    int32_t length = -1;
    int32_t days = -1;
    uint32_t detail = 99;
    char text[16];
    HWND server = NULL;
    cd_result result;

    cd_set_timeout(5000);
    check(cd_timeout() == 5000, "the timeout is kept", CD_OK);

    result = cd_find_server(&server);
    check(result == CD_OK && server != NULL, "cd_find_server", result);

    /* A server answers: nothing is started, whatever is installed. */
    result = cd_start_server(NULL, &detail);
    check(result == CD_OK && detail == 0, "cd_start_server with a server running", result);

    result = cd_stats_get(before);
    check(result == CD_OK && before[CD_STAT_HAPPINESS] == 600, "cd_stats_get", result);
    deltas[CD_STAT_HAPPINESS] = 10;
    result = cd_stats_exp(deltas);
    check(result == CD_OK, "cd_stats_exp", result);
    result = cd_stats_get(after);
    check(result == CD_OK && after[CD_STAT_HAPPINESS] == 610, "the statistics after cd_stats_exp", result);

    result = cd_object_type(1, "toy", &is_type);
    check(result == CD_OK && is_type == 1, "cd_object_type", result);
    result = cd_object_attr(1, text, sizeof text, &length);
    check(result == CD_OK && length == 9 && strcmp(text, "ABCDEFGHI") == 0, "cd_object_attr", result);
    result = cd_param_get(1, params);
    check(result == CD_OK && params[0] == 5 && params[3] == 8, "cd_param_get", result);
    result = cd_param_get(99, params);
    check(result == CD_NO_OBJECT, "cd_param_get beyond the catalogue", result);
    result = cd_get_days(&days);
    check(result == CD_OK && days == 0, "cd_get_days", result);
    result = cd_stats_get(NULL);
    check(result == CD_BAD_ARGUMENT, "cd_stats_get without a buffer", result);
    check(cd_update_share_message() != 0, "cd_update_share_message", CD_OK);

    printf("%d checks failed\n", failures);
    return failures;
}
