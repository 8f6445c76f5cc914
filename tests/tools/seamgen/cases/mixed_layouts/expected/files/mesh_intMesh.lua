
local mesh_IMAT1_elements = {
{       3,       2,       1,       6,       5,       4},
{       8,       7,      10,       9},
}
local mesh_groups_elements ={ mesh_IMAT1_elements,} 
return mesh_groups_elements 
