/* The floor of kalvon-cli's two jobs: the least a program must do per file for the same
 * result, with nothing of the program's own in it.
 *
 *   floor preview LIST   per file: stat, the new date of Days 1,1 and Seconds 0,1 (the day
 *                        set to 1 and i days added, the second set to 0 and i seconds
 *                        added), one text of it written out
 *   floor apply LIST     the same, then utimensat with the new date as last-write time
 *   floor handle LIST    the same, written on a handle: open for writing, futimens, close
 *                        (what a writer needs to know which file it changed)
 *
 * Local time takes the offset in force now, once, as kalvon-cli does. LIST holds one name
 * per line (a UTF-8 byte-order mark is skipped). Build: cc -O2 -o floor floor.c */
#define _GNU_SOURCE
#include <fcntl.h>
#include <unistd.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

static int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = (unsigned)(y - era * 400);                       /* [0, 399] */
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1; /* [0, 365] */
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;           /* [0, 146096] */
    return era * 146097 + (int64_t)doe - 719468;
}

static void civil_from_days(int64_t z, int64_t *y, unsigned *m, unsigned *d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = (unsigned)(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = (int64_t)yoe + era * 400 + (*m <= 2);
}

static int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

int main(int argc, char **argv) {
    if (argc != 3 || (strcmp(argv[1], "preview") != 0 && strcmp(argv[1], "apply") != 0 &&
                      strcmp(argv[1], "handle") != 0)) {
        fprintf(stderr, "usage: floor preview|apply|handle LIST\n");
        return 2;
    }
    const int apply = strcmp(argv[1], "apply") == 0;
    const int handle = strcmp(argv[1], "handle") == 0;
    FILE *list = fopen(argv[2], "r");
    if (!list) {
        perror(argv[2]);
        return 2;
    }
    const time_t now = time(NULL);
    struct tm local_now;
    localtime_r(&now, &local_now);
    const int64_t offset = local_now.tm_gmtoff;

    static char out_buffer[1 << 16];
    setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
    char *line = NULL;
    size_t capacity = 0;
    ssize_t length;
    int64_t i = 0;
    int status = 0;
    while ((length = getline(&line, &capacity, list)) >= 0) {
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
        char *name = line;
        if (i == 0 && strncmp(name, "\xEF\xBB\xBF", 3) == 0) name += 3;
        struct stat st;
        if (stat(name, &st) != 0) {
            perror(name);
            status = 1;
            ++i;
            continue;
        }
        const int64_t local = (int64_t)st.st_mtim.tv_sec + offset;
        const int64_t day = floor_div(local, 86400);
        int64_t second_of_day = local - day * 86400;
        int64_t y;
        unsigned m, d;
        civil_from_days(day, &y, &m, &d);
        const int64_t new_day = days_from_civil(y, m, 1) + i;
        second_of_day -= second_of_day % 60;
        const int64_t new_local = new_day * 86400 + second_of_day + i;

        const int64_t out_day = floor_div(new_local, 86400);
        const int64_t out_second = new_local - out_day * 86400;
        civil_from_days(out_day, &y, &m, &d);
        printf("%s\t%02u/%02u/%02u %02u:%02u:%02u\n", name, m, d, (unsigned)(y % 100),
               (unsigned)(out_second / 3600), (unsigned)(out_second / 60 % 60),
               (unsigned)(out_second % 60));
        const struct timespec times[2] = {{0, UTIME_OMIT}, {(time_t)(new_local - offset), 0}};
        if (apply && utimensat(AT_FDCWD, name, times, 0) != 0) {
            perror(name);
            status = 1;
        }
        if (handle) {
            const int fd = open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0 || futimens(fd, times) != 0) {
                perror(name);
                status = 1;
            }
            if (fd >= 0) close(fd);
        }
        ++i;
    }
    free(line);
    fclose(list);
    return status;
}
