#pragma once

// What a value accessor needs to evaluate function values: the time and whether indices may
// address ghost nodes.
class KvValueSetEvalContext
{
public:
    double time = 0.0;
    bool ghostNodesJoined = false;
};
