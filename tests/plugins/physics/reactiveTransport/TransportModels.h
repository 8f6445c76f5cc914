#pragma once

#include "LogCapture.h"
#include "ModelRunner.h"
#include "StructuredMesh.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>

// Models of the transport physics for the tests.
namespace TransportModels {

inline QString model(const QString& mesh, const QString& physics, const QString& time)
{
    return QString("{\n mesh = %1,\n physics = %2,\n time = %3,\n}").arg(mesh, physics, time);
}

// A strip [0, length] x [0, length / cells] of quadrilaterals: a one-dimensional column.
inline StructuredMesh column(int cells, double length)
{
    return StructuredMesh(KvQuad4, {cells, 1, 1}, {length, length / cells, 1.0});
}

// Ogata-Banks: R c_t = D c_xx - u c_x - mu c, c(0, t) = 1, c(x, 0) = 0 (mu = 0: no decay).
inline double ogataBanks(double x, double t, double u, double D, double R, double mu = 0.0)
{
    const double w = u * std::sqrt(1.0 + 4.0 * mu * D / (u * u));
    const double s = 2.0 * std::sqrt(D * R * t);
    const double a = std::exp((u - w) * x / (2.0 * D)) * std::erfc((R * x - w * t) / s);
    const double b = std::exp((u + w) * x / (2.0 * D)) * std::erfc((R * x + w * t) / s);
    return 0.5 * (a + b);
}

// Loads a model and expects the physics' checks to log exactly this level-4 message and refuse
// it, or, for an empty message, to accept it without a message.
inline void expectCheckOutcome(const QString& modelText, const char* message)
{
    LogCapture log("ReactiveTransport.4");
    ModelRunner runner(modelText);
    const bool loaded = runner.load();
    if (!*message) {
        EXPECT_TRUE(loaded) << runner.error().toStdString() << log.texts().join("\n").toStdString();
        EXPECT_TRUE(log.texts().isEmpty());
        return;
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(log.texts("ReactiveTransport.4"), QStringList{message});
}

} // namespace TransportModels
