
local mesh_IMAT1_elements = {
{       3,       2,       1,       8,       9,       7,       5,       4,       6,      12,      10,      11},
}
local mesh_groups_elements ={ mesh_IMAT1_elements,} 
return mesh_groups_elements 
