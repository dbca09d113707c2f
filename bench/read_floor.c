/* The floor of reading a date from each file of a list: open, one read of the first
 * 64 KiB, close. "read_floor LISTFILE" (names one per line); prints the bytes read.
 * Build: cc -O2 -o read_floor read_floor.c */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: read_floor LISTFILE\n");
        return 2;
    }
    FILE *list = fopen(argv[1], "r");
    if (!list) {
        perror(argv[1]);
        return 2;
    }
    static char buffer[65536];
    char name[4096];
    unsigned long long total = 0;
    while (fgets(name, sizeof name, list)) {
        name[strcspn(name, "\n")] = '\0';
        if (!name[0]) continue;
        const int fd = open(name, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            perror(name);
            return 1;
        }
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) total += (unsigned long long)n + (unsigned char)buffer[n - 1];
        close(fd);
    }
    fclose(list);
    printf("%llu\n", total);
    return 0;
}
