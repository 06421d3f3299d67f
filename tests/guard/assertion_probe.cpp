// Fails the assertion named on the command line. The suite expects the
// failure message: a test tree built without assertions would let a broken
// invariant pass unnoticed. The abort that follows the message ends the
// probe normally, so that only the message decides.
#include <QtGlobal>

#include <cassert>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

extern "C" void endQuietly(int)
{
    _exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    std::signal(SIGABRT, endQuietly);
    [[maybe_unused]] const bool never = argc < 0;
    if (argc == 2 && std::strcmp(argv[1], "qt") == 0)
        Q_ASSERT(never);
    else if (argc == 2 && std::strcmp(argv[1], "std") == 0)
        assert(never);
    std::puts("no assertion fired");
    return 0;
}
