#pragma once

// The plug-in protocol shared by the plug-ins: the metadata section that QPluginLoader reads
// without loading the library, and the guarded factory singleton behind qt_plugin_instance.

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <cstddef>

class KvLogCategory;
class KvPluginObject;
class KvSimulationData;

namespace KvpPluginFrame {

// A row of a factory table makes its object through a creator.
typedef KvPluginObject* (*Creator)(KvSimulationData*, const QString&, const QString&, const KvLogCategory&);

template <class T>
KvPluginObject* create(KvSimulationData* simulationData, const QString& name, const QString& label,
                       const KvLogCategory& logger)
{
    return new T(simulationData, name, label, logger);
}

// Length of a CBOR text-string header for a string of n bytes.
constexpr std::size_t textHeaderSize(std::size_t n)
{
    return n < 24 ? 1 : 2;
}

constexpr std::size_t metaDataSize(std::size_t iidLength, std::size_t classLength)
{
    return 12 + 4 + 1 + 1 + textHeaderSize(iidLength) + iidLength + 1 + textHeaderSize(classLength)
           + classLength + 1;
}

// The Qt 5.12 plug-in metadata: magic, format version 0, Qt 5.12, no architecture
// requirements, then a CBOR map {2: interface id, 3: class name}.
template <std::size_t I, std::size_t C>
constexpr std::array<unsigned char, metaDataSize(I - 1, C - 1)> metaData(const char (&iid)[I],
                                                                         const char (&className)[C])
{
    std::array<unsigned char, metaDataSize(I - 1, C - 1)> bytes{};
    std::size_t pos = 0;
    for (char c : "QTMETADATA !")
        if (c)
            bytes[pos++] = static_cast<unsigned char>(c);
    const unsigned char header[] = {0x00, 0x05, 0x0C, 0x00, 0xBF};
    for (unsigned char b : header)
        bytes[pos++] = b;
    auto putText = [&](unsigned char key, const char* text, std::size_t n) {
        bytes[pos++] = key;
        if (n < 24) {
            bytes[pos++] = static_cast<unsigned char>(0x60 + n);
        } else {
            bytes[pos++] = 0x78;
            bytes[pos++] = static_cast<unsigned char>(n);
        }
        for (std::size_t i = 0; i < n; ++i)
            bytes[pos++] = static_cast<unsigned char>(text[i]);
    };
    putText(0x02, iid, I - 1);
    putText(0x03, className, C - 1);
    bytes[pos++] = 0xFF;
    return bytes;
}

// The factory singleton kept by holder: created on first use and after the previous one was
// destroyed; the holder never deletes it.
template <class Factory>
QObject* instance(QPointer<QObject>& holder)
{
    if (holder.isNull())
        holder = new Factory;
    return holder.data();
}

} // namespace KvpPluginFrame

// Defines the metadata section and the two Qt plug-in entry points of a plug-in library.
#define KVP_PLUGIN_ENTRY_POINTS(FactoryClass, iid)                                                 \
    __attribute__((section(".qtmetadata"), used)) static const auto kvpPluginMetaData =           \
        KvpPluginFrame::metaData(iid, #FactoryClass);                                              \
    extern "C" Q_DECL_EXPORT const char* qt_plugin_query_metadata()                               \
    {                                                                                              \
        return reinterpret_cast<const char*>(kvpPluginMetaData.data());                            \
    }                                                                                              \
    extern "C" Q_DECL_EXPORT QObject* qt_plugin_instance()                                         \
    {                                                                                              \
        static QPointer<QObject> holder;                                                           \
        return KvpPluginFrame::instance<FactoryClass>(holder);                                     \
    }
