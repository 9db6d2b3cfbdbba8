// Exchanges two names in a directory again and again without pause, as another user racing
// the program would: name_exchanger DIRECTORY FIRST SECOND. Says "ready" on its standard
// output once the first exchange is done, and goes on until it is killed.
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: name_exchanger DIRECTORY FIRST SECOND\n");
        return 2;
    }
    const int at = open(argv[1], O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (at < 0 || renameat2(at, argv[2], at, argv[3], RENAME_EXCHANGE) != 0) {
        std::perror("name_exchanger");
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    for (;;)
        renameat2(at, argv[2], at, argv[3], RENAME_EXCHANGE);
}
