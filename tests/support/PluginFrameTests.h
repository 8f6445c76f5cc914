#pragma once

#include <QByteArray>
#include <QLibrary>
#include <QPluginLoader>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

class KvPluginObjectFactory;

// What the plug-in protocol fixes for one plug-in library: the tests of PluginFrameTests.cpp
// check it for every plug-in that instantiates the suite PluginFrame with its values.
struct PluginFrameSpec
{
    QString modulePath;
    QByteArray className;
    QString scriptPath;  // the embedded script's resource path
    QByteArray script;   // its exact bytes
    QStringList versionInfo;
    QStringList revisionDependencies;
    const char* versionFunction;     // mangled names of the exported version functions
    const char* revisionFunction;
};

// Test names show the plug-in's factory class.
inline void PrintTo(const PluginFrameSpec& spec, std::ostream* out)
{
    *out << spec.className.constData();
}

// A plug-in module loaded so that it can be unloaded again (QPluginLoader keeps plug-ins loaded
// by default): every test leaves the process without it.
struct PluginModule : QPluginLoader
{
    explicit PluginModule(const QString& path) : QPluginLoader(path) { setLoadHints(QLibrary::LoadHints()); }
    KvPluginObjectFactory* factory();
};

class PluginFrame : public ::testing::TestWithParam<PluginFrameSpec>
{
};
