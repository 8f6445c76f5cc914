#pragma once

// Names shared by the objects of the reactive transport plug-in.
namespace ReactiveTransport {
constexpr const char* pluginName = "ReactiveTransport";
}
