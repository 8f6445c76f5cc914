#pragma once

// Ctrl-C and SIGTERM as a request: the handler stops the Lua code that runs (LuaInterrupt)
// and sets a flag, which the run reads between its phases and steps.
namespace KvInterrupt {

// Installs the handler of SIGINT and SIGTERM.
void install();
bool requested();

} // namespace KvInterrupt
