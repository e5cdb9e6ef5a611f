#pragma once

#include <cstdio>
#include <sys/resource.h>

// One line per figure for the table tools/bench prints after every
// benchmark has run: what was measured, the program's time beside the floor
// measured in the same run, their ratio against its goal, and the process's
// peak memory so far.
inline void Resumo(const char *oQue, double programaS, double pisoS, double meta)
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    const double razao = pisoS > 0 ? programaS / pisoS : 0;
    std::printf("RESUMO|%s|%.3f|%.3f|%.2f|%.2f|%ld\n", oQue, programaS, pisoS, razao, meta, uso.ru_maxrss / 1024);
    std::fflush(stdout);
}
