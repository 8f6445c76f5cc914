
local mesh_IMAT1_elements = {
{       3,       2,       1,       5,       6,       4},
}
local mesh_groups_elements ={ mesh_IMAT1_elements,} 
return mesh_groups_elements 
