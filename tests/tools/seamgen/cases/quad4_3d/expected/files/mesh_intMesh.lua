
local mesh_IMAT1_elements = {
{       4,       3,       2,       1,       6,       7,       8,       5},
}

local mesh_IMAT2_elements = {
{      12,      11,      10,       9,      13,      14,      15,      16},
}

local mesh_IMAT3_elements = {
{      20,      19,      18,      17,      24,      21,      22,      23},
}

local mesh_IMAT4_elements = {
{      28,      27,      26,      25,      31,      32,      29,      30},
}
local mesh_groups_elements ={ mesh_IMAT1_elements,mesh_IMAT2_elements,mesh_IMAT3_elements,mesh_IMAT4_elements,} 
return mesh_groups_elements 
