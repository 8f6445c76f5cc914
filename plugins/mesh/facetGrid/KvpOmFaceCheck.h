#pragma once

#include "OpenMesh3D.h"

#include <QString>
#include <QVarLengthArray>

// The corner vertices of a face, in order.
using KvpOmCorners = QVarLengthArray<OpenMesh3D::VertexHandle, 4>;

// Why a face of these corners (valid vertices of the mesh, at least 3) cannot join the half-edge
// mesh as a manifold, consistently oriented face, as a message fragment naming nodes and cells
// from 1; empty when it can. Checked before OpenMesh's add_face, which would refuse such a face
// with a message of its own or, for a repeated corner, abort.
QString kvpOmFaceProblem(const OpenMesh3D& om, const KvpOmCorners& corners);
