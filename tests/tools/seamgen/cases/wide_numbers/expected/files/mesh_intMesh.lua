
local mesh_IMAT1_elements = {
{       2,       1,       2,       1},
{       4,       3,       5,       6},
}
local mesh_groups_elements ={ mesh_IMAT1_elements,} 
return mesh_groups_elements 
