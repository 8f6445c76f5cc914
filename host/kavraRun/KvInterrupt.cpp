#include "KvInterrupt.h"

#include "LuaInterrupt.h"

#include <csignal>

namespace {
extern "C" void onSignal(int)
{
    LuaInterrupt::request();
}
}

namespace KvInterrupt {

void install()
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and waits are started again: the flag is read between phases.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool requested()
{
    return LuaInterrupt::requested();
}

} // namespace KvInterrupt
