#pragma once

#include "KvCellType.h"

#include <armadillo>

#include <QString>
#include <QStringList>

#include <cmath>

// Meshes of pipes and fractures for the tests, as Lua mesh tables, with the position of every
// node along the pipe or the fracture (node numbers from 1 in the table, from 0 in `along`).
namespace NetworkMeshes {

struct Mesh
{
    QString lua;
    arma::vec along;
};

namespace detail {
inline QString point(const arma::vec& x)
{
    QStringList xyz;
    for (double v : x)
        xyz << QString::number(v, 'g', 17);
    return "{" + xyz.join(",") + "}";
}

inline QString table(const QStringList& nodes, KvCellType type, const QStringList& cells)
{
    return QString("{ nodes = {%1}, cells = {{ type = %2, nodes = {%3} }} }").arg(nodes.join(",")).arg(int(type)).arg(cells.join(","));
}
}

// The unit vector of a direction.
inline arma::vec direction(arma::vec v)
{
    return arma::normalise(v);
}

// Degrees to radians.
inline double radians(double degrees)
{
    return degrees * std::acos(-1.0) / 180.0;
}

// A straight chain from the origin along the unit vector t: `cells` lines of 2 nodes (type 0)
// or 3 nodes (type 1: end, end, middle), `length` long.
inline Mesh pipeChain(KvCellType type, int cells, double length, const arma::vec& t)
{
    const int k = type == KvLine3 ? 2 : 1;
    Mesh mesh;
    mesh.along = arma::linspace(0.0, length, arma::uword(k * cells + 1));
    QStringList nodes, cellNodes;
    for (double s : mesh.along)
        nodes << detail::point(s * t);
    for (int c = 0; c < cells; ++c) {
        const int first = k * c + 1;
        cellNodes << (type == KvLine3 ? QString("%1,%2,%3").arg(first).arg(first + 2).arg(first + 1)
                                      : QString("%1,%2").arg(first).arg(first + 1));
    }
    mesh.lua = detail::table(nodes, type, cellNodes);
    return mesh;
}

// A fracture line of type 9 cells along the unit vector t in 2-D whose facing nodes are the same
// nodes (a fracture between faces that are not meshed).
inline Mesh closedFracture(int cells, double length, const arma::vec& t)
{
    Mesh mesh;
    mesh.along = arma::linspace(0.0, length, arma::uword(cells + 1));
    QStringList nodes, cellNodes;
    for (double s : mesh.along)
        nodes << detail::point(s * t);
    for (int c = 1; c <= cells; ++c)
        cellNodes << QString("%1,%2,%2,%1").arg(c).arg(c + 1);
    mesh.lua = detail::table(nodes, KvInterface4, cellNodes);
    return mesh;
}

// A fracture of type 10 cells along the x axis, open by `aperture`: at every station a node of
// the lower face, of the upper face and of the mid-plane, in that order.
inline Mesh openFracture(int cells, double length, double aperture)
{
    Mesh mesh;
    const arma::vec x = arma::linspace(0.0, length, arma::uword(cells + 1));
    mesh.along = arma::vectorise(arma::repmat(x.t(), 3, 1));
    QStringList nodes, cellNodes;
    for (double s : x)
        nodes << detail::point({s, -aperture / 2}) << detail::point({s, aperture / 2}) << detail::point({s, 0.0});
    for (int c = 0; c < cells; ++c) {
        const int i = 3 * c + 1, j = i + 3;  // lower, upper, mid of the two stations
        cellNodes << QString("%1,%2,%3,%4,%5,%6").arg(i).arg(j).arg(j + 1).arg(i + 1).arg(i + 2).arg(j + 2);
    }
    mesh.lua = detail::table(nodes, KvInterface6, cellNodes);
    return mesh;
}

// A fracture strip of type 17 cells in the plane of the unit vectors e1 (along, `length`) and e2
// (across, `width`), its faces `aperture` apart along e1 x e2: at every station the nodes of the
// lower face at across 0 and width, then those of the upper face.
inline Mesh fractureStrip(int cells, double length, double width, double aperture, const arma::vec& e1,
                          const arma::vec& e2)
{
    Mesh mesh;
    const arma::vec x = arma::linspace(0.0, length, arma::uword(cells + 1));
    const arma::vec n = arma::cross(e1, e2);
    mesh.along = arma::vectorise(arma::repmat(x.t(), 4, 1));
    QStringList nodes, cellNodes;
    for (double s : x)
        for (double side : {-0.5, 0.5})
            for (double w : {0.0, width})
                nodes << detail::point(s * e1 + w * e2 + side * aperture * n);
    for (int c = 0; c < cells; ++c) {
        const int i = 4 * c + 1, j = i + 4;  // lower face at across 0 and width, upper face
        cellNodes << QString("%1,%2,%3,%4,%5,%6,%7,%8")
                         .arg(i).arg(j).arg(j + 1).arg(i + 1)
                         .arg(i + 2).arg(j + 2).arg(j + 3).arg(i + 3);
    }
    mesh.lua = detail::table(nodes, KvInterface8, cellNodes);
    return mesh;
}

// Entries of a per-cell condition on one cell: one per "Cells_Node" value, each with its value.
inline QString cellEntries(int cell, std::initializer_list<int> selectors, const QString& name, const QString& value)
{
    QStringList entries;
    for (int selector : selectors)
        entries << QString("{ cell = %1, Cells_Node = %2, %3 = %4 }").arg(cell).arg(selector).arg(name, value);
    return entries.join(", ");
}

} // namespace NetworkMeshes
