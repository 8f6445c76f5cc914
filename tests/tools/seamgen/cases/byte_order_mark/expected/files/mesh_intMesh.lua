
local mesh_IMAT1_elements = {
{       2,       1,       3,       4},
{       6,       5,       7,       8},
}
local mesh_groups_elements ={ mesh_IMAT1_elements,} 
return mesh_groups_elements 
