
local mesh_IMAT1_elements = {
{       4,       3,       2,       1,       4,       3,       2,       1},
}

local mesh_IMAT2_elements = {
{       2,       1,       2,       1},
}
local mesh_groups_elements ={ mesh_IMAT1_elements,mesh_IMAT2_elements,} 
return mesh_groups_elements 
