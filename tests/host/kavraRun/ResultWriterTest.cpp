/*
 * Writes node values through KvResultWriter to a CSV file. NodeValues builds a two-node value set
 * and an accessor over it; the writer takes accessors by name, opens the file, writes one row per
 * node for a time together with that time's coordinates, and commits. A vector set gets one
 * numbered column per component, and coordinates are padded with zeros to x, y, z.
 */
#include "KvResultWriter.h"
#include "KvValueSet.h"
#include "KvValueSetAccessor.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {
QString readAll(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A node value set of two nodes filled with the given values, node by node.
struct NodeValues
{
    // values holds size numbers per node, node after node, so node 1 starts at values[size].
    NodeValues(const QString& name, int size, const std::vector<double>& values)
        : set(KvValueInfo(name, size == 1 ? KvValueInfo::Scalar : KvValueInfo::Vector, size, 1, QString()), 2),
          accessor(&set, KvLogCategory("test"))
    {
        for (int node = 0; node < 2; ++node)
            accessor.setValue(node, &values[size_t(node * size)]);
    }
    KvValueSet set;
    KvValueSetAccessor accessor;
};
}

TEST(ResultWriter, WritesEveryValueSetAsColumnsNamedAfterIt)
{
    QTemporaryDir dir;
    const NodeValues coordinates("x", 2, {0, 0, 1.5, 0});
    const NodeValues concentration("C", 2, {1, 1.23456789012345e-7, -2.5e20, 4});
    const NodeValues pH("pH", 1, {7, 8.25});
    KvResultWriter writer;
    writer.addValues("C", &concentration.accessor);
    writer.addValues("pH", &pH.accessor);
    ASSERT_TRUE(writer.open(dir.filePath("r.csv")));
    ASSERT_TRUE(writer.write(10, &coordinates.accessor, 2));
    ASSERT_TRUE(writer.commit()) << writer.errorString().toStdString();
    // The numbers are written to twelve significant digits: 1.23456789012345e-7 becomes
    // 1.23456789012e-07.
    EXPECT_EQ(readAll(dir.filePath("r.csv")), "time,node,x,y,z,C1,C2,pH\n10,1,0,0,0,1,1.23456789012e-07,7\n10,2,1.5,0,0,-2.5e+20,4,8.25\n");
}
