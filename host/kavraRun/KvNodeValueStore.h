#pragma once

#include <vector>

class KvValueAccessor;
class KvpFemPhysicsCommon;

// The values of every node attribute of a physics that the model holds (companion records
// included), taken when the store is made and put back by restore.
class KvNodeValueStore
{
public:
    explicit KvNodeValueStore(const KvpFemPhysicsCommon& physics);

    void restore() const;

private:
    struct Attribute {
        KvValueAccessor* accessor;
        int size;
        std::vector<double> values;  // size values per node, by node
    };
    std::vector<Attribute> _attributes;
    int _numNodes = 0;
};
