// Runs a command and writes its peak resident memory (KiB), exit status and CPU
// seconds (user + system) to a file: "run_measured OUT COMMAND ARGS...". A child's peak memory counts what
// the process that started it held at the fork, so the benchmarks start their
// children through this small program, which holds almost nothing.
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: run_measured OUT COMMAND [ARGS...]\n");
        return 2;
    }
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return 2;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out || std::fprintf(out, "%ld %d %.3f\n", usage.ru_maxrss, code, cpu) < 0 || std::fclose(out) != 0)
        return 2;
    return code;
}
