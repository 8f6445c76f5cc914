#pragma once

// Ctrl-C as a request: the handler only sets a flag, which the run loop reads between steps.
namespace KvInterrupt {

// Installs the handler of SIGINT (and SIGTERM).
void install();
bool requested();

} // namespace KvInterrupt
