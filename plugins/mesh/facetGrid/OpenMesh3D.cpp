// OpenMesh default-constructs new points as uninitialised vectors, which GCC reports where this
// file instantiates the point property.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "OpenMesh3D.h"

OpenMesh3D* OpenMesh3D::_omList[numSlots] = {};
const KvMesh* OpenMesh3D::_meshList[numSlots] = {};

OpenMesh3D::OpenMesh3D(KvMesh* owner)
{
    _id = 0;
    while (_id < numSlots && _omList[_id])
        ++_id;
    if (_id < numSlots) {
        _omList[_id] = this;
        _meshList[_id] = owner;
    }
    add_property(_rootCellIdProp);
    add_property(_extraNodeHEHProp);
}

OpenMesh3D::OpenMesh3D(const OpenMesh3D& other)
    : PolyMesh_ArrayKernelT(other), _id(other._id), _rootCellIdProp(other._rootCellIdProp),
      _extraNodeHEHProp(other._extraNodeHEHProp)
{
}

OpenMesh3D& OpenMesh3D::operator=(const OpenMesh3D& other)
{
    PolyMesh_ArrayKernelT::operator=(other);
    _rootCellIdProp = other._rootCellIdProp;
    _extraNodeHEHProp = other._extraNodeHEHProp;
    return *this;
}

OpenMesh3D::~OpenMesh3D()
{
    if (isRegistered()) {
        _omList[_id] = nullptr;
        _meshList[_id] = nullptr;
    }
}

OpenMesh3D* OpenMesh3D::mesh(quint8 id)
{
    return id < numSlots ? _omList[id] : nullptr;
}

quint8 OpenMesh3D::meshId(const KvMesh* owner)
{
    for (quint8 i = 0; owner && i < numSlots; ++i)
        if (_meshList[i] == owner)
            return i;
    return numSlots;
}

OpenMesh3D::FaceHandle OpenMesh3D::liveFace(int face) const
{
    const FaceHandle handle = face_handle(unsigned(face));
    return handle.is_valid() && !(has_face_status() && status(handle).deleted()) ? handle : FaceHandle();
}
