// OpenMesh default-constructs new points as uninitialised vectors, which GCC reports where this
// file instantiates the point property.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "OpenMesh3D.h"

// Shared by every mesh: a slot's mesh and owner while the slot is taken, and a generation that
// counts the slot's owners over time.
OpenMesh3D* OpenMesh3D::_omList[numSlots] = {};
const KvMesh* OpenMesh3D::_meshList[numSlots] = {};
quint32 OpenMesh3D::_generations[numSlots] = {};

namespace {
// A key holds the slot in its low 8 bits and the slot's generation in the 24 above.
const int slotBits = 8;
const quint32 generationMask = 0xffffffu;
}

OpenMesh3D::OpenMesh3D(KvMesh* owner)
{
    _id = 0;
    while (_id < numSlots && _omList[_id])
        ++_id;
    if (_id < numSlots) {
        _omList[_id] = this;
        _meshList[_id] = owner;
        // The generation advances before it is stored, so the first mesh to take a slot gets
        // generation 1.
        _generation = _generations[_id] = (_generations[_id] + 1) & generationMask;
    }
    // Both properties are added even when no slot was free.
    add_property(_rootCellIdProp);
    add_property(_extraNodeHEHProp);
}

OpenMesh3D::OpenMesh3D(const OpenMesh3D& other)
    : PolyMesh_ArrayKernelT(other), _id(other._id), _generation(other._generation), _rootCellIdProp(other._rootCellIdProp),
      _extraNodeHEHProp(other._extraNodeHEHProp)
{
}

OpenMesh3D& OpenMesh3D::operator=(const OpenMesh3D& other)
{
    // _id and _generation stay as they are, so a slot held by this mesh still finds it.
    PolyMesh_ArrayKernelT::operator=(other);
    _rootCellIdProp = other._rootCellIdProp;
    _extraNodeHEHProp = other._extraNodeHEHProp;
    return *this;
}

OpenMesh3D::~OpenMesh3D()
{
    // A copy carries its original's id but fails isRegistered, so only the mesh that is in the
    // slot clears it.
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

quint32 OpenMesh3D::meshKey(const KvMesh* owner)
{
    const quint8 id = meshId(owner);
    // Example: slot 3 at generation 5 gives 3 | (5 << 8) = 0x503.
    return id < numSlots ? id | (_omList[id]->_generation << slotBits) : numSlots;
}

OpenMesh3D* OpenMesh3D::meshOfKey(quint32 key)
{
    OpenMesh3D* om = mesh(quint8(key & 0xffu));
    // Key numSlots selects slot 8, which mesh() rejects. A key whose generation differs from that
    // of the slot's current mesh gives null.
    return om && om->_generation == key >> slotBits ? om : nullptr;
}

OpenMesh3D::FaceHandle OpenMesh3D::liveFace(int face) const
{
    // A negative face turns into a large unsigned index, which is outside face_handle's range.
    const FaceHandle handle = face_handle(unsigned(face));
    return handle.is_valid() && !(has_face_status() && status(handle).deleted()) ? handle : FaceHandle();
}
