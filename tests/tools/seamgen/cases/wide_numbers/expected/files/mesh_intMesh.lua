
local mesh_IMAT1_elements = {
{123456790,123456789,123456790,123456789},
{       7,199999998,       8,199999999},
}
local mesh_groups_elements ={ mesh_IMAT1_elements,} 
return mesh_groups_elements 
